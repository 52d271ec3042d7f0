<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Routinen_TNG_CompletionU</name>
    <message numerus="yes">
        <source>SQL: %Ln update(s) failed</source>
        <translation>
            <numerusform>SQL: %Ln update failed</numerusform>
            <numerusform>SQL: %Ln updates failed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln place(s) completed.</source>
        <translation>
            <numerusform>%Ln place completed.</numerusform>
            <numerusform>%Ln places completed.</numerusform>
        </translation>
    </message>
</context>
</TS>
