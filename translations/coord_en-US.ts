<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>kx_app::views::CMainDlgManager</name>
    <message>
        <source>The meeting link cannot be used (%1).</source>
        <translation>The meeting link cannot be used (%1).</translation>
    </message>
    <message>
        <source>Unknown error(%1).</source>
        <translation>Unknown error(%1).</translation>
    </message>
    <message>
        <source>Sdk is not initialized(%1).</source>
        <translation>Sdk is not initialized(%1).</translation>
    </message>
    <message>
        <source>Bad format for sdk(%1).</source>
        <translation>Bad format for sdk(%1).</translation>
    </message>
    <message>
        <source>The operation is only supported in a conference(%1).</source>
        <translation>The operation is only supported in a conference(%1).</translation>
    </message>
    <message>
        <source>Bad parameter for sdk(%1).</source>
        <translation>Bad parameter for sdk(%1).</translation>
    </message>
    <message>
        <source>Failed to register(%1).</source>
        <translation>Failed to register(%1).</translation>
    </message>
    <message>
        <source>Internal error in sdk(%1).</source>
        <translation>Internal error in sdk(%1).</translation>
    </message>
    <message>
        <source>Server unreachable, please try again later(%1).</source>
        <translation>Server unreachable, please try again later(%1).</translation>
    </message>
    <message>
        <source>Invalid server(%1).</source>
        <translation>Invalid server(%1).</translation>
    </message>
    <message>
        <source>The other party has hung up(%1).</source>
        <translation>The other party has hung up(%1).</translation>
    </message>
    <message>
        <source>The other party is busy(%1).</source>
        <translation>The other party is busy(%1).</translation>
    </message>
    <message>
        <source>Call IO error(%1).</source>
        <translation>Call IO error(%1).</translation>
    </message>
    <message>
        <source>Not login(%1).</source>
        <translation>Not login(%1).</translation>
    </message>
    <message>
        <source>Call timeout, terminate the call(%1).</source>
        <translation>Call timeout, terminate the call(%1).</translation>
    </message>
    <message>
        <source>Server unreachable.</source>
        <translation>Server unreachable.</translation>
    </message>
    <message>
        <source>The action is not supported by server.</source>
        <translation>The action is not supported by server.</translation>
    </message>
    <message>
        <source>Invalid login, please login again(%1).</source>
        <translation>Invalid login, please login again(%1).</translation>
    </message>
    <message>
        <source>Please send authentication code(%1).</source>
        <translation>Please send authentication code(%1).</translation>
    </message>
    <message>
        <source>Login failed. Please try again later(%1).</source>
        <translation>Login failed. Please try again later(%1).</translation>
    </message>
    <message>
        <source>Invalid user name or password(%1).</source>
        <translation>Invalid user name or password(%1).</translation>
    </message>
    <message>
        <source>Invalid meeting ID(%1).</source>
        <translation>Invalid meeting ID(%1).</translation>
    </message>
    <message>
        <source>Invalid meeting ID or meeting has not started yet, please double check(%1).</source>
        <translation>Invalid meeting ID or meeting has not started yet, please double check(%1).</translation>
    </message>
    <message>
        <source>Network unavailable. Please check and try again(%1).</source>
        <translation>Network unavailable. Please check and try again(%1).</translation>
    </message>
    <message>
        <source>Meeting ended or terminated by meeting host(%1).</source>
        <translation>Meeting ended or terminated by meeting host(%1).</translation>
    </message>
    <message>
        <source>Join failed due to the meeting enables specific encryption(%1).</source>
        <translation>Join failed due to the meeting enables specific encryption(%1).</translation>
    </message>
    <message>
        <source>Invalid username(%1).</source>
        <translation>Invalid username(%1).</translation>
    </message>
    <message>
        <source>Invalid user ID(%1).</source>
        <translation>Invalid user ID(%1).</translation>
    </message>
    <message>
        <source>Invalid device ID(%1).</source>
        <translation>Invalid device ID(%1).</translation>
    </message>
    <message>
        <source>Invalid endpoint(%1).</source>
        <translation>Invalid endpoint(%1).</translation>
    </message>
    <message>
        <source>The called cloud platform is not activated(%1).</source>
        <translation>The called cloud platform is not activated(%1).</translation>
    </message>
    <message>
        <source>No meeting port resources available(%1).</source>
        <translation>No meeting port resources available(%1).</translation>
    </message>
    <message>
        <source>Call timeout, please retry(%1).</source>
        <translation>Call timeout, please retry(%1).</translation>
    </message>
    <message>
        <source>There is no meeting room bound to the called group(%1).</source>
        <translation>There is no meeting room bound to the called group(%1).</translation>
    </message>
    <message>
        <source>Meeting room expired(%1).</source>
        <translation>Meeting room expired(%1).</translation>
    </message>
    <message>
        <source>Meeting room is full(%1).</source>
        <translation>Meeting room is full(%1).</translation>
    </message>
    <message>
        <source>Unable to activate the room due to has an upcoming meeting(%1).</source>
        <translation>Unable to activate the room due to has an upcoming meeting(%1).</translation>
    </message>
    <message>
        <source>There is no signaling IP in MRU(%1).</source>
        <translation>There is no signaling IP in MRU(%1).</translation>
    </message>
    <message>
        <source>The media resource is not available(%1).</source>
        <translation>The media resource is not available(%1).</translation>
    </message>
    <message>
        <source>The number of participants has reached the limit(%1).</source>
        <translation>The number of participants has reached the limit(%1).</translation>
    </message>
    <message>
        <source>The number of participants has reached the organization limit(%1).</source>
        <translation>The number of participants has reached the organization limit(%1).</translation>
    </message>
    <message>
        <source>The number of participants has reached the platform limit(%1).</source>
        <translation>The number of participants has reached the platform limit(%1).</translation>
    </message>
    <message>
        <source>The audio number of gateway reaches the maxinum(%1).</source>
        <translation>The audio number of gateway reaches the maxinum(%1).</translation>
    </message>
    <message>
        <source>The video number of gateway reaches the maxinum(%1).</source>
        <translation>The video number of gateway reaches the maxinum(%1).</translation>
    </message>
    <message>
        <source>Only the owner can activate the meeting room(%1).</source>
        <translation>Only the owner can activate the meeting room(%1).</translation>
    </message>
    <message>
        <source>This meeting room does not allow anonymous calls(%1).</source>
        <translation>This meeting room does not allow anonymous calls(%1).</translation>
    </message>
    <message>
        <source>Service exception(%1).</source>
        <translation>Service exception(%1).</translation>
    </message>
    <message>
        <source>Call failed due to the party is in call(%1).</source>
        <translation>Call failed due to the party is in call(%1).</translation>
    </message>
    <message>
        <source>The other party is not online(%1).</source>
        <translation>The other party is not online(%1).</translation>
    </message>
    <message>
        <source>Join failed, conference is locked(%1).</source>
        <translation>Join failed, conference is locked(%1).</translation>
    </message>
    <message>
        <source>The calling frequency is too high, please wait a few seconds(%1).</source>
        <translation>The calling frequency is too high, please wait a few seconds(%1).</translation>
    </message>
    <message>
        <source>Only the company internal users are allowed to join(%1).</source>
        <translation>Only the company internal users are allowed to join(%1).</translation>
    </message>
    <message>
        <source>Only invitees are allowed to join(%1).</source>
        <translation>Only invitees are allowed to join(%1).</translation>
    </message>
    <message>
        <source>No time slice to activate the template(%1).</source>
        <translation>No time slice to activate the template(%1).</translation>
    </message>
    <message>
        <source>The number of waiting customers served by this hotline has reached the limit, please try later(%1).</source>
        <translation>The number of waiting customers served by this hotline has reached the limit, please try later(%1).</translation>
    </message>
    <message>
        <source>The hotline has no agents yet(%1).</source>
        <translation>The hotline has no agents yet(%1).</translation>
    </message>
    <message>
        <source>Hotline has not been activated(%1).</source>
        <translation>Hotline has not been activated(%1).</translation>
    </message>
    <message>
        <source>The hotline has no online agent yet(%1).</source>
        <translation>The hotline has no online agent yet(%1).</translation>
    </message>
    <message>
        <source>Not allowed to join this meeting(%1).</source>
        <translation>Not allowed to join this meeting(%1).</translation>
    </message>
    <message>
        <source>The call has been answered by another agent(%1).</source>
        <translation>The call has been answered by another agent(%1).</translation>
    </message>
    <message>
        <source>Not allowed to P2P call(%1).</source>
        <translation>Not allowed to P2P call(%1).</translation>
    </message>
    <message>
        <source>API version not supported(%1).</source>
        <translation>API version not supported(%1).</translation>
    </message>
    <message>
        <source>Invalid token(%1).</source>
        <translation>Invalid token(%1).</translation>
    </message>
    <message>
        <source>Invalid parameter(%1).</source>
        <translation>Invalid parameter(%1).</translation>
    </message>
    <message>
        <source>Request method not supported(%1).</source>
        <translation>Request method not supported(%1).</translation>
    </message>
    <message>
        <source>The request could not be read(%1).</source>
        <translation>The request could not be read(%1).</translation>
    </message>
    <message>
        <source>A required parameter is missing(%1).</source>
        <translation>A required parameter is missing(%1).</translation>
    </message>
    <message>
        <source>Access denied(%1).</source>
        <translation>Access denied(%1).</translation>
    </message>
    <message>
        <source>Internal system error(%1).</source>
        <translation>Internal system error(%1).</translation>
    </message>
    <message>
        <source>Service unavailable, please try again later(%1).</source>
        <translation>Service unavailable, please try again later(%1).</translation>
    </message>
    <message>
        <source>Too many requests, please try again later(%1).</source>
        <translation>Too many requests, please try again later(%1).</translation>
    </message>
    <message>
        <source>The requested data does not exist(%1).</source>
        <translation>The requested data does not exist(%1).</translation>
    </message>
    <message>
        <source>Redis lock is timeout, submit again(%1).</source>
        <translation>Redis lock is timeout, submit again(%1).</translation>
    </message>
    <message>
        <source>Incorrect account or password(%1).</source>
        <translation>Incorrect account or password(%1).</translation>
    </message>
    <message>
        <source>If login fails 5 times, your account will be locked, you have %1 opportunities(%2).</source>
        <translation>If login fails 5 times, your account will be locked, you have %1 opportunities(%2).</translation>
    </message>
    <message>
        <source>If login fails 5 times, your account will be locked, you have %1 opportunity(%2).</source>
        <translation>If login fails 5 times, your account will be locked, you have %1 opportunity(%2).</translation>
    </message>
    <message>
        <source>Your account has been temporarily locked, please try again later or contact the administrator(%1).</source>
        <translation>Your account has been temporarily locked, please try again later or contact the administrator(%1).</translation>
    </message>
    <message>
        <source>The account does not exist(%1).</source>
        <translation>The account does not exist(%1).</translation>
    </message>
    <message>
        <source>Incorrect username or password(%1).</source>
        <translation>Incorrect username or password(%1).</translation>
    </message>
    <message>
        <source>The account has been disabled(%1).</source>
        <translation>The account has been disabled(%1).</translation>
    </message>
    <message>
        <source>The account has expired(%1).</source>
        <translation>The account has expired(%1).</translation>
    </message>
    <message>
        <source>Invalid verification code(%1).</source>
        <translation>Invalid verification code(%1).</translation>
    </message>
    <message>
        <source>Verification code request too frequently, please try again later(%1).</source>
        <translation>Verification code request too frequently, please try again later(%1).</translation>
    </message>
    <message>
        <source>Wrong authorization code(%1).</source>
        <translation>Wrong authorization code(%1).</translation>
    </message>
    <message>
        <source>If login fails 5 times, your account will be locked, you have %1 more opportunities. Please confirm company domain name(%2).</source>
        <translation>If login fails 5 times, your account will be locked, you have %1 more opportunities. Please confirm company domain name(%2).</translation>
    </message>
    <message>
        <source>If login fails 5 times, your account will be locked, you have %1 more opportunity. Please confirm company domain name(%2).</source>
        <translation>If login fails 5 times, your account will be locked, you have %1 more opportunity. Please confirm company domain name(%2).</translation>
    </message>
    <message>
        <source>Login failed. User information is not complete(%1).</source>
        <translation>Login failed. User information is not complete(%1).</translation>
    </message>
    <message>
        <source>File upload failed(%1).</source>
        <translation>File upload failed(%1).</translation>
    </message>
    <message>
        <source>File import failed(%1).</source>
        <translation>File import failed(%1).</translation>
    </message>
    <message>
        <source>Invalid system setting(%1).</source>
        <translation>Invalid system setting(%1).</translation>
    </message>
    <message>
        <source>The system setting does not exist(%1).</source>
        <translation>The system setting does not exist(%1).</translation>
    </message>
    <message>
        <source>Meeting is not existed(%1).</source>
        <translation>Meeting is not existed(%1).</translation>
    </message>
    <message>
        <source>The meeting has ended(%1).</source>
        <translation>The meeting has ended(%1).</translation>
    </message>
    <message>
        <source>The meeting has not started yet(%1).</source>
        <translation>The meeting has not started yet(%1).</translation>
    </message>
    <message>
        <source>The meeting time conflicts with another meeting(%1).</source>
        <translation>The meeting time conflicts with another meeting(%1).</translation>
    </message>
    <message>
        <source>Invalid meeting time(%1).</source>
        <translation>Invalid meeting time(%1).</translation>
    </message>
    <message>
        <source>Meeting is been lauching(%1).</source>
        <translation>Meeting is been lauching(%1).</translation>
    </message>
    <message>
        <source>Incorrect meeting password(%1).</source>
        <translation>Incorrect meeting password(%1).</translation>
    </message>
    <message>
        <source>No permission to manage this meeting(%1).</source>
        <translation>No permission to manage this meeting(%1).</translation>
    </message>
    <message>
        <source>The meeting is full(%1).</source>
        <translation>The meeting is full(%1).</translation>
    </message>
    <message>
        <source>The meeting is locked(%1).</source>
        <translation>The meeting is locked(%1).</translation>
    </message>
    <message>
        <source>The participant is not in this meeting(%1).</source>
        <translation>The participant is not in this meeting(%1).</translation>
    </message>
    <message>
        <source>The meeting template does not exist(%1).</source>
        <translation>The meeting template does not exist(%1).</translation>
    </message>
    <message>
        <source>The meeting has already started(%1).</source>
        <translation>The meeting has already started(%1).</translation>
    </message>
    <message>
        <source>The meeting has been cancelled(%1).</source>
        <translation>The meeting has been cancelled(%1).</translation>
    </message>
    <message>
        <source>The meeting cannot be changed now(%1).</source>
        <translation>The meeting cannot be changed now(%1).</translation>
    </message>
    <message>
        <source>The meeting is not in progress(%1).</source>
        <translation>The meeting is not in progress(%1).</translation>
    </message>
    <message>
        <source>Recording is not available for this meeting(%1).</source>
        <translation>Recording is not available for this meeting(%1).</translation>
    </message>
    <message>
        <source>Live streaming is not available for this meeting(%1).</source>
        <translation>Live streaming is not available for this meeting(%1).</translation>
    </message>
    <message>
        <source>Invalid participant(%1).</source>
        <translation>Invalid participant(%1).</translation>
    </message>
    <message>
        <source>The meeting is longer than allowed(%1).</source>
        <translation>The meeting is longer than allowed(%1).</translation>
    </message>
    <message>
        <source>Invalid recurring meeting settings(%1).</source>
        <translation>Invalid recurring meeting settings(%1).</translation>
    </message>
    <message>
        <source>Invalid meeting password(%1).</source>
        <translation>Invalid meeting password(%1).</translation>
    </message>
    <message>
        <source>The meeting host does not exist(%1).</source>
        <translation>The meeting host does not exist(%1).</translation>
    </message>
    <message>
        <source>Only the host can do this(%1).</source>
        <translation>Only the host can do this(%1).</translation>
    </message>
    <message>
        <source>The meeting room is in use(%1).</source>
        <translation>The meeting room is in use(%1).</translation>
    </message>
    <message>
        <source>Meeting control failed(%1).</source>
        <translation>Meeting control failed(%1).</translation>
    </message>
    <message>
        <source>The meeting ID is already in use(%1).</source>
        <translation>The meeting ID is already in use(%1).</translation>
    </message>
    <message>
        <source>The meeting cannot be joined now(%1).</source>
        <translation>The meeting cannot be joined now(%1).</translation>
    </message>
    <message>
        <source>Invalid meeting control request(%1).</source>
        <translation>Invalid meeting control request(%1).</translation>
    </message>
    <message>
        <source>Name already in use(%1).</source>
        <translation>Name already in use(%1).</translation>
    </message>
    <message>
        <source>The endpoint does not exist(%1).</source>
        <translation>The endpoint does not exist(%1).</translation>
    </message>
    <message>
        <source>The endpoint is offline(%1).</source>
        <translation>The endpoint is offline(%1).</translation>
    </message>
    <message>
        <source>The endpoint is busy(%1).</source>
        <translation>The endpoint is busy(%1).</translation>
    </message>
    <message>
        <source>Invalid endpoint type(%1).</source>
        <translation>Invalid endpoint type(%1).</translation>
    </message>
    <message>
        <source>Invalid device serial number(%1).</source>
        <translation>Invalid device serial number(%1).</translation>
    </message>
    <message>
        <source>The device serial number is already in use(%1).</source>
        <translation>The device serial number is already in use(%1).</translation>
    </message>
    <message>
        <source>The endpoint is not activated(%1).</source>
        <translation>The endpoint is not activated(%1).</translation>
    </message>
    <message>
        <source>The endpoint has been disabled(%1).</source>
        <translation>The endpoint has been disabled(%1).</translation>
    </message>
    <message>
        <source>The endpoint license has expired(%1).</source>
        <translation>The endpoint license has expired(%1).</translation>
    </message>
    <message>
        <source>The number of endpoints has reached the limit(%1).</source>
        <translation>The number of endpoints has reached the limit(%1).</translation>
    </message>
    <message>
        <source>The endpoint is not bound to a user(%1).</source>
        <translation>The endpoint is not bound to a user(%1).</translation>
    </message>
    <message>
        <source>The endpoint is already bound(%1).</source>
        <translation>The endpoint is already bound(%1).</translation>
    </message>
    <message>
        <source>Invalid endpoint address(%1).</source>
        <translation>Invalid endpoint address(%1).</translation>
    </message>
    <message>
        <source>The endpoint upgrade failed(%1).</source>
        <translation>The endpoint upgrade failed(%1).</translation>
    </message>
    <message>
        <source>The following device serial numbers have been assigned:%1(%2)</source>
        <translation>The following device serial numbers have been assigned:%1(%2)</translation>
    </message>
    <message>
        <source>The user does not exist(%1).</source>
        <translation>The user does not exist(%1).</translation>
    </message>
    <message>
        <source>The user already exists(%1).</source>
        <translation>The user already exists(%1).</translation>
    </message>
    <message>
        <source>Invalid user name(%1).</source>
        <translation>Invalid user name(%1).</translation>
    </message>
    <message>
        <source>Invalid email address(%1).</source>
        <translation>Invalid email address(%1).</translation>
    </message>
    <message>
        <source>Invalid mobile number(%1).</source>
        <translation>Invalid mobile number(%1).</translation>
    </message>
    <message>
        <source>The email address is already in use(%1).</source>
        <translation>The email address is already in use(%1).</translation>
    </message>
    <message>
        <source>Original password is wrong(%1).</source>
        <translation>Original password is wrong(%1).</translation>
    </message>
    <message>
        <source>The new password does not meet the password rules(%1).</source>
        <translation>The new password does not meet the password rules(%1).</translation>
    </message>
    <message>
        <source>The new password must differ from the old one(%1).</source>
        <translation>The new password must differ from the old one(%1).</translation>
    </message>
    <message>
        <source>The mobile number is already in use(%1).</source>
        <translation>The mobile number is already in use(%1).</translation>
    </message>
    <message>
        <source>The user has been disabled(%1).</source>
        <translation>The user has been disabled(%1).</translation>
    </message>
    <message>
        <source>No permission for this user(%1).</source>
        <translation>No permission for this user(%1).</translation>
    </message>
    <message>
        <source>The number of users has reached the limit(%1).</source>
        <translation>The number of users has reached the limit(%1).</translation>
    </message>
    <message>
        <source>Invalid display name(%1).</source>
        <translation>Invalid display name(%1).</translation>
    </message>
    <message>
        <source>The user picture could not be saved(%1).</source>
        <translation>The user picture could not be saved(%1).</translation>
    </message>
    <message>
        <source>This company does not exist(%1).</source>
        <translation>This company does not exist(%1).</translation>
    </message>
    <message>
        <source>The company already exists(%1).</source>
        <translation>The company already exists(%1).</translation>
    </message>
    <message>
        <source>Invalid company domain name(%1).</source>
        <translation>Invalid company domain name(%1).</translation>
    </message>
    <message>
        <source>The company has been disabled(%1).</source>
        <translation>The company has been disabled(%1).</translation>
    </message>
    <message>
        <source>The number of companies has reached the limit(%1).</source>
        <translation>The number of companies has reached the limit(%1).</translation>
    </message>
    <message>
        <source>The company's validity period has expired. Please contact your administrator.(%1).</source>
        <translation>The company's validity period has expired. Please contact your administrator.(%1).</translation>
    </message>
    <message>
        <source>The agent does not exist(%1).</source>
        <translation>The agent does not exist(%1).</translation>
    </message>
    <message>
        <source>The agent already exists(%1).</source>
        <translation>The agent already exists(%1).</translation>
    </message>
    <message>
        <source>The agent is offline(%1).</source>
        <translation>The agent is offline(%1).</translation>
    </message>
    <message>
        <source>The agent is busy(%1).</source>
        <translation>The agent is busy(%1).</translation>
    </message>
    <message>
        <source>Invalid agent(%1).</source>
        <translation>Invalid agent(%1).</translation>
    </message>
    <message>
        <source>This meeting room is already expired(%1).</source>
        <translation>This meeting room is already expired(%1).</translation>
    </message>
    <message>
        <source>Not found applicable room(%1).</source>
        <translation>Not found applicable room(%1).</translation>
    </message>
    <message>
        <source>The meeting room does not exist(%1).</source>
        <translation>The meeting room does not exist(%1).</translation>
    </message>
    <message>
        <source>The meeting room has been disabled(%1).</source>
        <translation>The meeting room has been disabled(%1).</translation>
    </message>
    <message>
        <source>Invalid meeting room capacity(%1).</source>
        <translation>Invalid meeting room capacity(%1).</translation>
    </message>
    <message>
        <source>Invalid meeting room number(%1).</source>
        <translation>Invalid meeting room number(%1).</translation>
    </message>
    <message>
        <source>The meeting room number is already in use(%1).</source>
        <translation>The meeting room number is already in use(%1).</translation>
    </message>
    <message>
        <source>The department does not exist(%1).</source>
        <translation>The department does not exist(%1).</translation>
    </message>
    <message>
        <source>The department already exists(%1).</source>
        <translation>The department already exists(%1).</translation>
    </message>
    <message>
        <source>ACS configuration not valid(%1).</source>
        <translation>ACS configuration not valid(%1).</translation>
    </message>
    <message>
        <source>The WeChat account has not yet been bound to any user(%1).</source>
        <translation>The WeChat account has not yet been bound to any user(%1).</translation>
    </message>
    <message>
        <source>The check-in does not exist(%1).</source>
        <translation>The check-in does not exist(%1).</translation>
    </message>
    <message>
        <source>You can only sign in once(%1).</source>
        <translation>You can only sign in once(%1).</translation>
    </message>
    <message>
        <source>The check-in has ended(%1).</source>
        <translation>The check-in has ended(%1).</translation>
    </message>
    <message>
        <source>Incorrect account or password. If login fails 5 times, your account will be locked(%1).</source>
        <translation>Incorrect account or password. If login fails 5 times, your account will be locked(%1).</translation>
    </message>
    <message>
        <source>Incorrect account or password. If login fails 5 times, your account will be locked. Please confirm company domain name(%1).</source>
        <translation>Incorrect account or password. If login fails 5 times, your account will be locked. Please confirm company domain name(%1).</translation>
    </message>
    <message>
        <source>Some device serial numbers have already been assigned(%1).</source>
        <translation>Some device serial numbers have already been assigned(%1).</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Switch to video mode failed.</source>
        <translation>Switch to video mode failed.</translation>
    </message>
    <message>
        <source>Session expired, please login again(%1).</source>
        <translation>Session expired, please login again(%1).</translation>
    </message>
    <message>
        <source>Server error, code: %1</source>
        <translation>Server error, code: %1</translation>
    </message>
    <message>
        <source>Invalid meeting ID.</source>
        <translation>Invalid meeting ID.</translation>
    </message>
    <message>
        <source>Incorrect account or password.</source>
        <translation>Incorrect account or password.</translation>
    </message>
    <message>
        <source>Failed to log in(%1).</source>
        <translation>Failed to log in(%1).</translation>
    </message>
    <message>
        <source>Call error, code: %1</source>
        <translation>Call error, code: %1</translation>
    </message>
    <message>
        <source>Unknown error(%1_%2)</source>
        <translation>Unknown error(%1_%2)</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CJoinConfDisplayNameDlg</name>
    <message>
        <source>Join meeting</source>
        <translation>Join meeting</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Join</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Display name</source>
        <translation>Display name</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CHomeDlg</name>
    <message>
        <source>Vymora - Home</source>
        <translation>Vymora - Home</translation>
    </message>
    <message>
        <source>Vymora</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <source>Join meeting</source>
        <translation>Join meeting</translation>
    </message>
    <message>
        <source>Meeting ID</source>
        <translation>Meeting ID</translation>
    </message>
    <message>
        <source>Meeting password</source>
        <translation>Meeting password</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLayoutBackgroundDlg</name>
    <message>
        <source>Vymora - Meeting</source>
        <translation>Vymora - Meeting</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Leave</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>In meeting %1</source>
        <translation>In meeting %1</translation>
    </message>
    <message>
        <source>Video frames received: %1</source>
        <translation>Video frames received: %1</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CSettingsForm</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Camera preview</source>
        <translation>Camera preview</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CContainerSettingsFormWidget</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CChatDlg</name>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CWebBrowserWrapperForm</name>
    <message>
        <source>Loading...</source>
        <translation>Loading...</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CMyHeadpicDlg</name>
    <message>
        <source>Profile Picture</source>
        <translation>Profile Picture</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CMyInfoDlg</name>
    <message>
        <source>My Information</source>
        <translation>My Information</translation>
    </message>
    <message>
        <source>Profile Picture</source>
        <translation>Profile Picture</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
</TS>
