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
</context>
</TS>
