<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>kx_app::views::CAudioSettingsPage</name>
    <message>
        <source>Microphone</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>Speaker</source>
        <translation>Speaker</translation>
    </message>
    <message>
        <source>Play Test Music</source>
        <translation>Play Test Music</translation>
    </message>
    <message>
        <source>Play the test music.</source>
        <translation>Play the test music.</translation>
    </message>
    <message>
        <source>Intelligent Noise Reduction</source>
        <translation>Intelligent Noise Reduction</translation>
    </message>
    <message>
        <source>When enabled, noise other than people voice is reduced intelligently.</source>
        <translation>When enabled, noise other than people voice is reduced intelligently.</translation>
    </message>
    <message>
        <source>System Default</source>
        <translation>System Default</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CBackgroundSettingsPage</name>
    <message>
        <source>Camera Preview</source>
        <translation>Camera Preview</translation>
    </message>
    <message>
        <source>Beatify</source>
        <translation>Beatify</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Weak</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>Strong</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>Virtual Backgrounds</source>
        <translation>Virtual Backgrounds</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Please select the image</source>
        <translation>Please select the image</translation>
    </message>
    <message>
        <source>Image file(*.png *.jpg *.jpeg)</source>
        <translation>Image file(*.png *.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>Kindly Reminder: These features are primarily used for laboratory evaluation purposes, and may affect the performance. It is not recommended for production environments.</source>
        <translation>Kindly Reminder: These features are primarily used for laboratory evaluation purposes, and may affect the performance. It is not recommended for production environments.</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CContainerSettingsFormWidget</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CGeneralSettingsPage</name>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>The folder cannot be used for snapshots. Choose another one.</source>
        <translation>The folder cannot be used for snapshots. Choose another one.</translation>
    </message>
    <message>
        <source>Simplified-Chinese_Language</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>English_Language</source>
        <translation>English</translation>
    </message>
    <message>
        <source>DisableTime_undisable</source>
        <translation>Not disabled</translation>
    </message>
    <message>
        <source>DisableTime_threeSeconds</source>
        <translation>3 seconds</translation>
    </message>
    <message>
        <source>DisableTime_fiveSeconds</source>
        <translation>5 seconds</translation>
    </message>
    <message>
        <source>DisableTime_tenSeconds</source>
        <translation>10 seconds</translation>
    </message>
    <message>
        <source>Call Rate</source>
        <translation>Call Rate</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Snap Path</source>
        <translation>Snap Path</translation>
    </message>
    <message>
        <source>Change Path</source>
        <translation>Change Path</translation>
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
        <source>Login automatically when app starts up</source>
        <translation>Login automatically when app starts up</translation>
    </message>
    <message>
        <source>Answer incoming calls automatically</source>
        <translation>Answer incoming calls automatically</translation>
    </message>
    <message>
        <source>Automatic save a snapshot when close whiteboard</source>
        <translation>Automatic save a snapshot when close whiteboard</translation>
    </message>
    <message>
        <source>Use a separate window when viewing the video content shared by others</source>
        <translation>Use a separate window when viewing the video content shared by others</translation>
    </message>
    <message>
        <source>Not recommended to turn on with single monitor.</source>
        <translation>Not recommended to turn on with single monitor.</translation>
    </message>
    <message>
        <source>Hide participant's names automatically</source>
        <translation>Hide participant's names automatically</translation>
    </message>
    <message>
        <source>If checked, the site name of participant is hidden automatically.</source>
        <translation>If checked, the site name of participant is hidden automatically.</translation>
    </message>
    <message>
        <source>Disable prompt</source>
        <translation>Disable prompt</translation>
    </message>
    <message>
        <source>If checked, prompt information such as network status is not popup after joining conference.</source>
        <translation>If checked, prompt information such as network status is not popup after joining conference.</translation>
    </message>
    <message>
        <source>Full screen when entering a meeting</source>
        <translation>Full screen when entering a meeting</translation>
    </message>
    <message>
        <source>Site name size</source>
        <translation>Site name size</translation>
    </message>
    <message>
        <source>DisableTime</source>
        <translation>Annotation disable time</translation>
    </message>
    <message>
        <source>Please set the snapshot path</source>
        <translation>Please set the snapshot path</translation>
    </message>
    <message>
        <source>Look in:</source>
        <translation>Look in:</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Folder:</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Files of type:</translation>
    </message>
    <message>
        <source>Select Folder</source>
        <translation>Select Folder</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CPlaceholderSettingsPage</name>
    <message>
        <source>This page is not available in this version.</source>
        <translation>This page is not available in this version.</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CProxySettingsPage</name>
    <message>
        <source>SOCKET 5 proxy settings</source>
        <translation>SOCKET 5 proxy settings</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>Required</source>
        <translation>Required</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>Optional</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>After modifying the proxy settings,  please restart the app for changes to take effect.</source>
        <translation>After modifying the proxy settings,  please restart the app for changes to take effect.</translation>
    </message>
    <message>
        <source>Activated</source>
        <translation>Activated</translation>
    </message>
    <message>
        <source>Enable Proxy</source>
        <translation>Enable Proxy</translation>
    </message>
    <message>
        <source>Please input IP address.</source>
        <translation>Please input IP address.</translation>
    </message>
    <message>
        <source>Please input port.</source>
        <translation>Please input port.</translation>
    </message>
    <message>
        <source>Please input a port from 1 to 65535.</source>
        <translation>Please input a port from 1 to 65535.</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CSettingsForm</name>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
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
        <source>Network Report</source>
        <translation>Network Report</translation>
    </message>
    <message>
        <source>Network Detection</source>
        <translation>Network Detection</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>Site Name</source>
        <translation>Site Name</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CSettingsPreviewWidget</name>
    <message>
        <source>Camera preview</source>
        <translation>Camera preview</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CSiteNameSettingsPage</name>
    <message>
        <source>Display Mode</source>
        <translation>Display Mode</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>Display Position</source>
        <translation>Display Position</translation>
    </message>
    <message>
        <source>Fore/Background</source>
        <translation>Fore/Background</translation>
    </message>
    <message>
        <source>Transparence</source>
        <translation>Transparence</translation>
    </message>
    <message>
        <source>Fixed</source>
        <translation>Fixed</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Top Left</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Top Right</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Bottom Left</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Bottom Right</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CVideoSettingsPage</name>
    <message>
        <source>Camera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Video Page</source>
        <translation>Video Page</translation>
    </message>
    <message>
        <source>Render Type</source>
        <translation>Render Type</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>The maximum displayed participants in gallery mode</source>
        <translation>The maximum displayed participants in gallery mode</translation>
    </message>
    <message>
        <source>Enable high frame rate video</source>
        <translation>Enable high frame rate video</translation>
    </message>
    <message>
        <source>If checked, the high frame rate 25fps is preferred in video tranfer.</source>
        <translation>If checked, the high frame rate 25fps is preferred in video tranfer.</translation>
    </message>
    <message>
        <source>Support 1080p</source>
        <translation>Support 1080p</translation>
    </message>
    <message>
        <source>Enable hard encode</source>
        <translation>Enable hard encode</translation>
    </message>
    <message>
        <source>Enable hard decode</source>
        <translation>Enable hard decode</translation>
    </message>
</context>
</TS>
