<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>kx_app::views::CHomeDlg</name>
    <message>
        <source>Are you sure to close app?</source>
        <translation>Are you sure to close app?</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Meetings</source>
        <translation>Meetings</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Vymora - Home</source>
        <translation>Vymora - Home</translation>
    </message>
    <message>
        <source>Your password has %1 days to expire. Please consider changing it as soon as possible.</source>
        <translation>Your password has %1 days to expire. Please consider changing it as soon as possible.</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CInitiateConfDlg</name>
    <message>
        <source>Initiate</source>
        <translation>Initiate</translation>
    </message>
    <message>
        <source>Initiate a Meeting</source>
        <translation>Initiate a Meeting</translation>
    </message>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <source>Random number</source>
        <translation>Random number</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CJoinConfDisplayNameDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Join a Meeting</source>
        <translation>Join a Meeting</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CJoinConfDlg</name>
    <message>
        <source>Input meeting ID(plus *password)</source>
        <translation>Input meeting ID(plus *password)</translation>
    </message>
    <message>
        <source>Invalid meeting ID.</source>
        <translation>Invalid meeting ID.</translation>
    </message>
    <message>
        <source>Join a Meeting</source>
        <translation>Join a Meeting</translation>
    </message>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CMyHeadpicDlg</name>
    <message>
        <source>Best size 800x800 and within 1MB</source>
        <translation>Best size 800x800 and within 1MB</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>The file is not a picture.</source>
        <translation>The file is not a picture.</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>Upload picture failed.</source>
        <translation>Upload picture failed.</translation>
    </message>
    <message>
        <source>Upload picture succeeded.</source>
        <translation>Upload picture succeeded.</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CMyInfoDlg</name>
    <message>
        <source>Account:</source>
        <translation>Account:</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <source>Department</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Invalid input format</source>
        <translation>Invalid input format</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Logout</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>My Self-Service</source>
        <translation>My Self-Service</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organization</translation>
    </message>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Telephone</source>
        <translation>Telephone</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CJoinForm</name>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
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
        <source>Username in meeting</source>
        <translation>Username in meeting</translation>
    </message>
</context>
</TS>
