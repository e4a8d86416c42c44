<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>a::b::CWidget</name>
    <message>
        <source>Hello</source>
        <translation>Hello</translation>
    </message>
</context>
<context>
    <name>Explicit</name>
    <message>
        <source>Plain</source>
        <translation>朴素</translation>
    </message>
</context>
</TS>
