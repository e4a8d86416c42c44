<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>StartupPlaceholder</name>
    <message>
        <location filename="../app/startup.cpp" line="0"/>
        <source>Vymora</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <location filename="../app/startup.cpp" line="0"/>
        <source>Video conferencing</source>
        <translation>Video conferencing</translation>
    </message>
</context>
<context>
    <name>ProductName</name>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
</context>
</TS>
