<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>Network</name>
    <message>
        <source>the server was not found</source>
        <translation>der Server wurde nicht gefunden</translation>
    </message>
    <message>
        <source>the proxy server was not found</source>
        <translation>der Proxy-Server wurde nicht gefunden</translation>
    </message>
    <message>
        <source>the server refused the connection</source>
        <translation>der Server hat die Verbindung abgelehnt</translation>
    </message>
    <message>
        <source>no connection to the server could be made</source>
        <translation>es konnte keine Verbindung zum Server hergestellt werden</translation>
    </message>
    <message>
        <source>the server did not answer in time</source>
        <translation>der Server hat nicht rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>the server's certificate is not trusted</source>
        <translation>dem Zertifikat des Servers wird nicht vertraut</translation>
    </message>
    <message>
        <source>the file of trusted certificates cannot be read</source>
        <translation>die Datei der vertrauenswürdigen Zertifikate kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>no secure connection to the server could be made</source>
        <translation>es konnte keine sichere Verbindung zum Server hergestellt werden</translation>
    </message>
    <message>
        <source>the server offers no secure connection</source>
        <translation>der Server bietet keine sichere Verbindung an</translation>
    </message>
    <message>
        <source>the server refused the login</source>
        <translation>der Server hat die Anmeldung abgelehnt</translation>
    </message>
    <message>
        <source>the server refused access</source>
        <translation>der Server hat den Zugriff verweigert</translation>
    </message>
    <message>
        <source>the file or folder does not exist on the server</source>
        <translation>die Datei oder der Ordner existiert auf dem Server nicht</translation>
    </message>
    <message>
        <source>the server closed the connection without an answer</source>
        <translation>der Server hat die Verbindung ohne Antwort geschlossen</translation>
    </message>
    <message>
        <source>the connection was broken off</source>
        <translation>die Verbindung wurde abgebrochen</translation>
    </message>
    <message>
        <source>the address is not valid</source>
        <translation>die Adresse ist ungültig</translation>
    </message>
    <message>
        <source>the server's answer was not understood</source>
        <translation>die Antwort des Servers wurde nicht verstanden</translation>
    </message>
    <message>
        <source>the transfer was cancelled</source>
        <translation>die Übertragung wurde abgebrochen</translation>
    </message>
    <message>
        <source>the network transfer failed</source>
        <translation>die Übertragung über das Netz ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>The proxy port %1 is not valid.</source>
        <translation>Der Proxy-Port %1 ist ungültig.</translation>
    </message>
    <message>
        <source>The answer from %1 is larger than %2 bytes.</source>
        <translation>Die Antwort von %1 ist größer als %2 Bytes.</translation>
    </message>
    <message>
        <source>The request to %1 was cancelled.</source>
        <translation>Die Anfrage an %1 wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The request to %1 failed: %2.</source>
        <translation>Die Anfrage an %1 ist fehlgeschlagen: %2.</translation>
    </message>
    <message>
        <source>A remote name must not contain control characters.</source>
        <translation>Ein Name auf dem Server darf keine Steuerzeichen enthalten.</translation>
    </message>
    <message>
        <source>The FTP library could not be initialised.</source>
        <translation>Die FTP-Bibliothek konnte nicht eingerichtet werden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file name.</source>
        <translation>&quot;%1&quot; ist kein Dateiname.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a server name.</source>
        <translation>&quot;%1&quot; ist kein Servername.</translation>
    </message>
    <message>
        <source>No FTP server is given.</source>
        <translation>Es ist kein FTP-Server angegeben.</translation>
    </message>
    <message>
        <source>The FTP server is not connected.</source>
        <translation>Der FTP-Server ist nicht verbunden.</translation>
    </message>
    <message>
        <source>FTP: the folder &quot;%1&quot; cannot be opened: %2</source>
        <translation>FTP: Der Ordner &quot;%1&quot; kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>FTP: the file &quot;%1&quot; is larger than %2 bytes.</source>
        <translation>FTP: Die Datei &quot;%1&quot; ist größer als %2 Bytes.</translation>
    </message>
    <message>
        <source>FTP: the file &quot;%1&quot; cannot be downloaded: %2</source>
        <translation>FTP: Die Datei &quot;%1&quot; kann nicht heruntergeladen werden: %2</translation>
    </message>
    <message>
        <source>FTP: the file &quot;%1&quot; cannot be uploaded: %2</source>
        <translation>FTP: Die Datei &quot;%1&quot; kann nicht hochgeladen werden: %2</translation>
    </message>
    <message>
        <source>FTP: the uploaded file &quot;%1&quot; cannot be renamed to &quot;%2&quot;: %3</source>
        <translation>FTP: Die hochgeladene Datei &quot;%1&quot; kann nicht in &quot;%2&quot; umbenannt werden: %3</translation>
    </message>
    <message>
        <source>%1; the server's file was kept as &quot;%2&quot;</source>
        <translation>%1; die Datei des Servers wurde als &quot;%2&quot; aufbewahrt</translation>
    </message>
    <message>
        <source>FTP: the file &quot;%1&quot; cannot be deleted: %2</source>
        <translation>FTP: Die Datei &quot;%1&quot; kann nicht gelöscht werden: %2</translation>
    </message>
    <message>
        <source>FTP: the folder cannot be listed: %1</source>
        <translation>FTP: Der Ordner kann nicht aufgelistet werden: %1</translation>
    </message>
    <message>
        <source>the database does not exist on the server</source>
        <translation>die Datenbank gibt es auf dem Server nicht</translation>
    </message>
    <message>
        <source>the database server reported an error</source>
        <translation>der Datenbankserver hat einen Fehler gemeldet</translation>
    </message>
    <message>
        <source>the server asks for a login method that this program does not use</source>
        <translation>der Server verlangt eine Anmeldeart, die dieses Programm nicht verwendet</translation>
    </message>
    <message>
        <source>the server does not accept connections from this computer</source>
        <translation>der Server nimmt keine Verbindungen von diesem Rechner an</translation>
    </message>
    <message>
        <source>the server has too many connections</source>
        <translation>der Server hat zu viele Verbindungen</translation>
    </message>
    <message>
        <source>the table does not exist in the database</source>
        <translation>die Tabelle gibt es in der Datenbank nicht</translation>
    </message>
    <message>
        <source>the folder does not exist on the server</source>
        <translation>den Ordner gibt es auf dem Server nicht</translation>
    </message>
    <message>
        <source>the folder does not exist on the server, or the server refused access to it</source>
        <translation>den Ordner gibt es auf dem Server nicht, oder der Server hat den Zugriff darauf verweigert</translation>
    </message>
    <message>
        <source>the data connection showed another certificate than the server&apos;s (%1, SHA-256 fingerprint %2)</source>
        <translation>die Datenverbindung zeigte ein anderes Zertifikat als der Server (%1, SHA-256-Fingerabdruck %2)</translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation>Der Vorgang wurde abgebrochen.</translation>
    </message>
    <message>
        <source>the operation did not end within %1</source>
        <translation>der Vorgang wurde nicht innerhalb von %1 beendet</translation>
    </message>
    <message>
        <source>the connection and login did not end within %1</source>
        <translation>Verbindung und Anmeldung wurden nicht innerhalb von %1 beendet</translation>
    </message>
    <message>
        <source>the statement did not end within %1</source>
        <translation>die Anweisung wurde nicht innerhalb von %1 beendet</translation>
    </message>
</context>
</TS>
