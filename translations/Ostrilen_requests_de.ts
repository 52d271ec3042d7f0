<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>OstrilenRequests</name>
    <message>
        <source>The GOV server &quot;%1&quot; is addressed without encryption (http://). Your GOV user name and password would cross the network unencrypted, readable to anyone on the way.

Send them unencrypted to this server? A Yes is kept for this server; after a No nothing is sent, and you are asked again.</source>
        <translation>Der GOV-Server &quot;%1&quot; wird ohne Verschlüsselung angesprochen (http://). Ihr GOV-Benutzername und Ihr Passwort würden unverschlüsselt über das Netz gehen, lesbar für jeden auf dem Weg.

Sollen sie unverschlüsselt an diesen Server gesendet werden? Ein Ja wird für diesen Server gespeichert; nach einem Nein wird nichts gesendet, und Sie werden erneut gefragt.</translation>
    </message>
    <message>
        <source>GOV without encryption</source>
        <translation>GOV ohne Verschlüsselung</translation>
    </message>
    <message>
        <source>Your GOV user name and password were not sent unencrypted. Enter an address beginning with https:// as &quot;URL for GOV webservices&quot; under &quot;GOV - Options&quot;.</source>
        <translation>Ihr GOV-Benutzername und Passwort wurden nicht unverschlüsselt gesendet. Geben Sie unter &quot;GOV - Optionen&quot; als &quot;URL für die GOV-Webservices&quot; eine Adresse mit https:// ein.</translation>
    </message>
</context>
</TS>
