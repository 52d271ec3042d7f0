<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>TF_Main</name>
    <message numerus="yes">
        <source>%Ln result(s) in the answer from %1 are faulty:</source>
        <translation>
            <numerusform>%Ln result in the answer from %1 is faulty:</numerusform>
            <numerusform>%Ln results in the answer from %1 are faulty:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>... and %Ln more result(s)</source>
        <translation>
            <numerusform>... and %Ln more result</numerusform>
            <numerusform>... and %Ln more results</numerusform>
        </translation>
    </message>
</context>
</TS>
