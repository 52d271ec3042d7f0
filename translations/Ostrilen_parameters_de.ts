<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>TF_Parameters</name>
    <message>
        <source>Parameters</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>URL for GOV webservices:</source>
        <translation>URL für die GOV-Webservices:</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>(stored; leave empty to keep it)</source>
        <translation>(gespeichert; leer lassen, um es zu behalten)</translation>
    </message>
    <message>
        <source>Icons for object types:</source>
        <translation>Symbole für Objekttypen:</translation>
    </message>
    <message>
        <source>Object type</source>
        <translation>Objekttyp</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Id</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Please select icon first!</source>
        <translation>Bitte zuerst ein Symbol auswählen!</translation>
    </message>
</context>
</TS>
