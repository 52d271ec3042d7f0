<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>SQLU</name>
    <message>
        <source>Database NOT CONNECTED. Please check the connection data.</source>
        <translation>Datenbank NICHT VERBUNDEN. Bitte die Verbindungsdaten prüfen.</translation>
    </message>
    <message>
        <source>ERROR reading result!</source>
        <translation>FEHLER beim Lesen des Ergebnisses!</translation>
    </message>
    <message>
        <source>Query: OK - performed</source>
        <translation>Abfrage: OK - ausgeführt</translation>
    </message>
    <message>
        <source>Query abortive: </source>
        <translation>Abfrage fehlgeschlagen: </translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid port number. Enter a number up to 65535, or leave the port empty for 3306.</source>
        <translation>&quot;%1&quot; ist keine gültige Portnummer. Bitte eine Zahl bis 65535 eingeben oder den Port für 3306 leer lassen.</translation>
    </message>
    <message>
        <source>MySQL server certificate</source>
        <translation>Zertifikat des MySQL-Servers</translation>
    </message>
    <message>
        <source>The certificate of the MySQL server &quot;%1&quot; has changed since you trusted it. A provider renews its certificate now and then, but a changed certificate can also mean that someone else answers in the server&apos;s place. Trust the new certificate only when its fingerprint is the one your site&apos;s provider gives.

Trusted until now (SHA-256 fingerprint):
%2

New certificate:
%3

Trust the new certificate and connect? Your password is sent only after that.</source>
        <translation>Das Zertifikat des MySQL-Servers &quot;%1&quot; hat sich geändert, seit Sie ihm vertraut haben. Ein Anbieter erneuert sein Zertifikat hin und wieder, ein geändertes Zertifikat kann aber auch bedeuten, dass ein anderer an Stelle des Servers antwortet. Vertrauen Sie dem neuen Zertifikat nur, wenn sein Fingerabdruck der ist, den der Anbieter Ihrer Website nennt.

Bisher vertraut (SHA-256-Fingerabdruck):
%2

Neues Zertifikat:
%3

Dem neuen Zertifikat vertrauen und verbinden? Ihr Passwort wird erst danach gesendet.</translation>
    </message>
    <message>
        <source>The MySQL server &quot;%1&quot; shows a certificate that cannot be verified. Trust it only when its fingerprint is the one your site&apos;s provider gives.

%2

Trust this certificate and connect? Your user name and password are sent only after that.</source>
        <translation>Der MySQL-Server &quot;%1&quot; zeigt ein Zertifikat, das sich nicht prüfen lässt. Vertrauen Sie ihm nur, wenn sein Fingerabdruck der ist, den der Anbieter Ihrer Website nennt.

%2

Diesem Zertifikat vertrauen und verbinden? Ihr Benutzername und Ihr Passwort werden erst danach gesendet.</translation>
    </message>
    <message>
        <source>MySQL without encryption</source>
        <translation>MySQL ohne Verschlüsselung</translation>
    </message>
    <message>
        <source>The MySQL server &quot;%1&quot; offers no encryption. Your user name, a proof of your password and the site&apos;s places would cross the network unencrypted: anyone on the way could read them, try to guess your password from the proof, or use your login while you connect.

Send the login unencrypted to this server? Only a Yes is kept for this server: after a No you are asked again the next time.</source>
        <translation>Der MySQL-Server &quot;%1&quot; bietet keine Verschlüsselung an. Ihr Benutzername, ein Nachweis Ihres Passworts und die Orte der Website gingen unverschlüsselt durch das Netz: Jeder auf dem Weg könnte sie lesen, Ihr Passwort aus dem Nachweis zu erraten versuchen oder Ihre Anmeldung nutzen, während Sie sich verbinden.

Die Anmeldung unverschlüsselt an diesen Server senden? Nur ein Ja wird für diesen Server gespeichert: Nach einem Nein werden Sie beim nächsten Mal wieder gefragt.</translation>
    </message>
    <message>
        <source>you did not trust the certificate of the MySQL server &quot;%1&quot;, so no login was sent.</source>
        <translation>Sie haben dem Zertifikat des MySQL-Servers &quot;%1&quot; nicht vertraut; es wurde daher keine Anmeldung gesendet.</translation>
    </message>
    <message>
        <source>the MySQL server &quot;%1&quot; no longer offers encryption, although it showed a certificate you trusted. Someone may be answering in the server&apos;s place. No login was sent.</source>
        <translation>der MySQL-Server &quot;%1&quot; bietet keine Verschlüsselung mehr an, obwohl er ein Zertifikat zeigte, dem Sie vertraut haben. Vielleicht antwortet ein anderer an Stelle des Servers. Es wurde keine Anmeldung gesendet.</translation>
    </message>
    <message>
        <source>the MySQL server &quot;%1&quot; offers no encryption, and you chose not to send your login unencrypted.</source>
        <translation>der MySQL-Server &quot;%1&quot; bietet keine Verschlüsselung an, und Sie haben sich entschieden, Ihre Anmeldung nicht unverschlüsselt zu senden.</translation>
    </message>
    <message>
        <source>the certificate of the MySQL server &quot;%1&quot; cannot be verified, so no login was sent.</source>
        <translation>das Zertifikat des MySQL-Servers &quot;%1&quot; lässt sich nicht prüfen; es wurde daher keine Anmeldung gesendet.</translation>
    </message>
    <message>
        <source>the MySQL server &quot;%1&quot; offers no encryption, so no login was sent.</source>
        <translation>der MySQL-Server &quot;%1&quot; bietet keine Verschlüsselung an; es wurde daher keine Anmeldung gesendet.</translation>
    </message>
    <message>
        <source>the certificate of the MySQL server &quot;%1&quot; expired on %2 and can no longer be trusted, so no login was sent. Ask your site&apos;s provider to renew the certificate.</source>
        <translation>das Zertifikat des MySQL-Servers &quot;%1&quot; ist am %2 abgelaufen, ihm kann nicht mehr vertraut werden; es wurde daher keine Anmeldung gesendet. Bitten Sie den Anbieter Ihrer Website, das Zertifikat zu erneuern.</translation>
    </message>
</context>
<context>
    <name>TF_Load_TNG_SQL</name>
    <message>
        <source>Load places from TNG via SQL</source>
        <translation>Orte von TNG per SQL laden</translation>
    </message>
    <message>
        <source>Start Loading and Processing</source>
        <translation>Laden und Verarbeiten starten</translation>
    </message>
    <message>
        <source>Number of places:</source>
        <translation>Anzahl Orte:</translation>
    </message>
    <message>
        <source>Places with coordinates:</source>
        <translation>Orte mit Koordinaten:</translation>
    </message>
    <message>
        <source>Places without coordinates:</source>
        <translation>Orte ohne Koordinaten:</translation>
    </message>
    <message>
        <source>Step 2 - Connect database</source>
        <translation>Schritt 2 - Datenbank verbinden</translation>
    </message>
    <message>
        <source>Step 3 - Query places</source>
        <translation>Schritt 3 - Orte abfragen</translation>
    </message>
    <message>
        <source>Step 4 - Disconnect database</source>
        <translation>Schritt 4 - Datenbankverbindung trennen</translation>
    </message>
    <message>
        <source>Step 5 - Process data</source>
        <translation>Schritt 5 - Daten verarbeiten</translation>
    </message>
    <message>
        <source>Step 6 - Generate lists</source>
        <translation>Schritt 6 - Listen erzeugen</translation>
    </message>
    <message>
        <source>Step 3 - Querying places ...</source>
        <translation>Schritt 3 - Orte werden abgefragt ...</translation>
    </message>
    <message>
        <source>Step 3 - Places queryed</source>
        <translation>Schritt 3 - Orte abgefragt</translation>
    </message>
    <message>
        <source>Step 5 - Processing data ...</source>
        <translation>Schritt 5 - Daten werden verarbeitet ...</translation>
    </message>
    <message>
        <source>Step 5 - Data processed</source>
        <translation>Schritt 5 - Daten verarbeitet</translation>
    </message>
    <message>
        <source>Step 6 - Generating lists ...</source>
        <translation>Schritt 6 - Listen werden erzeugt ...</translation>
    </message>
    <message>
        <source>Step 6 - Lists generated</source>
        <translation>Schritt 6 - Listen erzeugt</translation>
    </message>
</context>
<context>
    <name>TF_Save_TNG_SQL</name>
    <message>
        <source>Save places to TNG via SQL</source>
        <translation>Orte per SQL zu TNG speichern</translation>
    </message>
    <message>
        <source>Start Saving</source>
        <translation>Speichern starten</translation>
    </message>
    <message>
        <source>Number of places:</source>
        <translation>Anzahl Orte:</translation>
    </message>
    <message>
        <source>Step 2 - Connect database</source>
        <translation>Schritt 2 - Datenbank verbinden</translation>
    </message>
    <message>
        <source>Step 3 - Process data</source>
        <translation>Schritt 3 - Daten verarbeiten</translation>
    </message>
    <message>
        <source>Step 4 - Disconnect database</source>
        <translation>Schritt 4 - Datenbankverbindung trennen</translation>
    </message>
    <message>
        <source>Step 3 - Processing data ...</source>
        <translation>Schritt 3 - Daten werden verarbeitet ...</translation>
    </message>
    <message>
        <source>Step 3 - Data processed</source>
        <translation>Schritt 3 - Daten verarbeitet</translation>
    </message>
</context>
<context>
    <name>TTNG_SQL_Dialog</name>
    <message>
        <source>Step 2 - Connecting database ...</source>
        <translation>Schritt 2 - Datenbank wird verbunden ...</translation>
    </message>
    <message>
        <source>Step 2 - Database connected</source>
        <translation>Schritt 2 - Datenbank verbunden</translation>
    </message>
    <message>
        <source>Step 4 - Disconnecting database ...</source>
        <translation>Schritt 4 - Datenbankverbindung wird getrennt ...</translation>
    </message>
    <message>
        <source>Step 4 - Database disconnected</source>
        <translation>Schritt 4 - Datenbankverbindung getrennt</translation>
    </message>
    <message>
        <source>Step 1 - Choose options</source>
        <translation>Schritt 1 - Optionen wählen</translation>
    </message>
    <message>
        <source>Remote access required!</source>
        <translation>Fernzugriff erforderlich!</translation>
    </message>
    <message>
        <source>Please ask Internet Service Provider (ISP)!</source>
        <translation>Bitte beim Internetanbieter (ISP) nachfragen!</translation>
    </message>
    <message>
        <source>Host:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <source>Database:</source>
        <translation>Datenbank:</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Benutzer:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Port (default 3306):</source>
        <translation>Port (Standard 3306):</translation>
    </message>
    <message>
        <source>Tree ID (empty=all):</source>
        <translation>Stammbaum-ID (leer=alle):</translation>
    </message>
    <message>
        <source>Start-time:</source>
        <translation>Startzeit:</translation>
    </message>
    <message>
        <source>Processed places:</source>
        <translation>Verarbeitete Orte:</translation>
    </message>
    <message>
        <source>End-time:</source>
        <translation>Endzeit:</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Dauer:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
</TS>
