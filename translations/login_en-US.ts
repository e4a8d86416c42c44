<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>kx_app::views::CChangePassWordDlg</name>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Your password has %1 days to expire. Please consider changing it as soon as possible.</source>
        <translation>Your password has %1 days to expire. Please consider changing it as soon as possible.</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <source>Update Password</source>
        <translation>Update Password</translation>
    </message>
    <message>
        <source>For your account security, please change the password.</source>
        <translation>For your account security, please change the password.</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginAdvancedSettingForm</name>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Port(Optional)</source>
        <translation>Port(Optional)</translation>
    </message>
    <message>
        <source>HTTPS</source>
        <translation>HTTPS</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>The value of port can only be number from 1 to 65535.</source>
        <translation>The value of port can only be number from 1 to 65535.</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginChangePassWordForm</name>
    <message>
        <source>Enter the old password</source>
        <translation>Enter the old password</translation>
    </message>
    <message>
        <source>Enter a new password</source>
        <translation>Enter a new password</translation>
    </message>
    <message>
        <source>Enter again</source>
        <translation>Enter again</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Original password is wrong!</source>
        <translation>Original password is wrong!</translation>
    </message>
    <message>
        <source>The new and old password is the same.</source>
        <translation>The new and old password is the same.</translation>
    </message>
    <message>
        <source>Your new password and confirmation password do not match.</source>
        <translation>Your new password and confirmation password do not match.</translation>
    </message>
    <message>
        <source>Change new password failed.</source>
        <translation>Change new password failed.</translation>
    </message>
    <message>
        <source>Invalid, </source>
        <translation>Invalid, </translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Password changed successfully.</source>
        <translation>Password changed successfully.</translation>
    </message>
    <message>
        <source>Password length %1-%2 bits</source>
        <translation>Password length %1-%2 bits</translation>
    </message>
    <message>
        <source> lowercase letter</source>
        <translation> lowercase letter</translation>
    </message>
    <message>
        <source> uppercase letter</source>
        <translation> uppercase letter</translation>
    </message>
    <message>
        <source> digit</source>
        <translation> digit</translation>
    </message>
    <message>
        <source> special character </source>
        <translation> special character </translation>
    </message>
    <message>
        <source>, must contain</source>
        <translation>, must contain</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginDlg</name>
    <message>
        <source>Password changed successfully. Log in with the new password.</source>
        <translation>Password changed successfully. Log in with the new password.</translation>
    </message>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <source>Please set valid server settings</source>
        <translation>Please set valid server settings</translation>
    </message>
    <message>
        <source>Private Cloud User</source>
        <translation>Private Cloud User</translation>
    </message>
    <message>
        <source>Cloud User</source>
        <translation>Cloud User</translation>
    </message>
    <message>
        <source>Password Login</source>
        <translation>Password Login</translation>
    </message>
    <message>
        <source>Verification Login</source>
        <translation>Verification Login</translation>
    </message>
    <message>
        <source>Join a Meeting</source>
        <translation>Join a Meeting</translation>
    </message>
    <message>
        <source>SSO Domain Name</source>
        <translation>SSO Domain Name</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>Advanced Settings</translation>
    </message>
    <message>
        <source>Bind Account</source>
        <translation>Bind Account</translation>
    </message>
    <message>
        <source>Two-Factor Authentication</source>
        <translation>Two-Factor Authentication</translation>
    </message>
    <message>
        <source>Update Password</source>
        <translation>Update Password</translation>
    </message>
    <message>
        <source>For your account security, please change the password.</source>
        <translation>For your account security, please change the password.</translation>
    </message>
    <message>
        <source>Graphic Code Authentication</source>
        <translation>Graphic Code Authentication</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Your password has expired, please change it.</source>
        <translation>Your password has expired, please change it.</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Change</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginInfoForm</name>
    <message>
        <source>No server is set up. Click &quot;Go to set&quot; and enter the server address.</source>
        <translation>No server is set up. Click &quot;Go to set&quot; and enter the server address.</translation>
    </message>
    <message>
        <source>This installation has no public cloud server. Go back and choose the private cloud to use your own server.</source>
        <translation>This installation has no public cloud server. Go back and choose the private cloud to use your own server.</translation>
    </message>
    <message>
        <source>Account/Mobile/Email</source>
        <translation>Account/Mobile/Email</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Mobile Number</source>
        <translation>Mobile Number</translation>
    </message>
    <message>
        <source>Verification Code</source>
        <translation>Verification Code</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>No Server Set up?</source>
        <translation>No Server Set up?</translation>
    </message>
    <message>
        <source>Go to set</source>
        <translation>Go to set</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>Log In</translation>
    </message>
    <message>
        <source>Server: </source>
        <translation>Server: </translation>
    </message>
    <message>
        <source>Go to modify</source>
        <translation>Go to modify</translation>
    </message>
    <message>
        <source>WeChat</source>
        <translation>WeChat</translation>
    </message>
    <message>
        <source>%1s to resend</source>
        <translation>%1s to resend</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginJoinConfForm</name>
    <message>
        <source>Input meeting ID(plus *password)</source>
        <translation>Input meeting ID(plus *password)</translation>
    </message>
    <message>
        <source>Username in meeting</source>
        <translation>Username in meeting</translation>
    </message>
    <message>
        <source>No Server Set up?</source>
        <translation>No Server Set up?</translation>
    </message>
    <message>
        <source>Go to set</source>
        <translation>Go to set</translation>
    </message>
    <message>
        <source>Membership options</source>
        <translation>Membership options</translation>
    </message>
    <message>
        <source>Turn off Camera</source>
        <translation>Turn off Camera</translation>
    </message>
    <message>
        <source>Turn off Microphone</source>
        <translation>Turn off Microphone</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Server: </source>
        <translation>Server: </translation>
    </message>
    <message>
        <source>Go to modify</source>
        <translation>Go to modify</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Invalid meeting ID.</source>
        <translation>Invalid meeting ID.</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginOptionsForm</name>
    <message>
        <source>Join a Meeting</source>
        <translation>Join a Meeting</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>Log In</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginSSOForm</name>
    <message>
        <source>Input the domain name</source>
        <translation>Input the domain name</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginTwoFactorAuthenticationForm</name>
    <message>
        <source>For your account security, two-factor authentication is required. </source>
        <translation>For your account security, two-factor authentication is required. </translation>
    </message>
    <message>
        <source>Verification Code</source>
        <translation>Verification Code</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Authentication Code will be sent to %1</source>
        <translation>Authentication Code will be sent to %1</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginTwoFactorGraphicAuthenticationForm</name>
    <message>
        <source>Please input verification code.</source>
        <translation>Please input verification code.</translation>
    </message>
    <message>
        <source>Change One</source>
        <translation>Change One</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginTypeForm</name>
    <message>
        <source>COMPANY_SHORT_NAME</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <source>Private Cloud User</source>
        <translation>Private Cloud User</translation>
    </message>
    <message>
        <source>Cloud User</source>
        <translation>Cloud User</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginWechatBindForm</name>
    <message>
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Bind</source>
        <translation>Bind</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CSafeSecretPromptDlg</name>
    <message>
        <source>I got it</source>
        <translation>I got it</translation>
    </message>
</context>
</TS>
