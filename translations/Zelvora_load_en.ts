<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Routinen_GEDCOMU</name>
    <message numerus="yes">
        <source>... and %Ln more line(s)</source>
        <translation>
            <numerusform>... and %Ln more line</numerusform>
            <numerusform>... and %Ln more lines</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln line(s) could not be processed and were skipped:</source>
        <translation>
            <numerusform>%Ln line could not be processed and was skipped:</numerusform>
            <numerusform>%Ln lines could not be processed and were skipped:</numerusform>
        </translation>
    </message>
</context>
</TS>
