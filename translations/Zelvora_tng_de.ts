<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>TTNG_Pages</name>
    <message>
        <source>TNG Url:</source>
        <translation>TNG-URL:</translation>
    </message>
    <message>
        <source>TNG backup directory:</source>
        <translation>TNG-Sicherungsverzeichnis:</translation>
    </message>
    <message>
        <source>FTP Username:</source>
        <translation>FTP-Benutzername:</translation>
    </message>
    <message>
        <source>FTP Password:</source>
        <translation>FTP-Passwort:</translation>
    </message>
    <message>
        <source>Host:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <source>Port (default 3306):</source>
        <translation>Port (Standard 3306):</translation>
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
        <source>Database:</source>
        <translation>Datenbank:</translation>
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
        <source>Source file:</source>
        <translation>Quelldatei:</translation>
    </message>
    <message>
        <source>GEDCOM files (*.ged);;All files (*)</source>
        <translation>GEDCOM-Dateien (*.ged);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Source file</source>
        <translation>Quelldatei</translation>
    </message>
    <message>
        <source>Tree ID:</source>
        <translation>Stammbaum-ID:</translation>
    </message>
    <message>
        <source>(If empty, all places in all trees will be modified)</source>
        <translation>(Wenn leer, werden alle Orte in allen Stammbäumen geändert)</translation>
    </message>
    <message>
        <source>Places - Local file (tng_places.bak):</source>
        <translation>Orte - Lokale Datei (tng_places.bak):</translation>
    </message>
    <message>
        <source>TNG places file (*.bak);;All files (*)</source>
        <translation>TNG-Ortsdatei (*.bak);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Places - Local file (tng_places.bak)</source>
        <translation>Orte - Lokale Datei (tng_places.bak)</translation>
    </message>
    <message>
        <source>Places file (the download replaces it):</source>
        <translation>Ortsdatei (der Download ersetzt sie):</translation>
    </message>
    <message>
        <source>Places file of the download</source>
        <translation>Ortsdatei des Downloads</translation>
    </message>
    <message>
        <source>Use same data</source>
        <translation>Gleiche Daten verwenden</translation>
    </message>
    <message>
        <source>Complete</source>
        <translation>Vervollständigen</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>Routinen_TNG_ExchangeU</name>
    <message>
        <source>FTP: Server connecting ...</source>
        <translation>FTP: Server wird verbunden ...</translation>
    </message>
    <message>
        <source>FTP: Server connected</source>
        <translation>FTP: Server verbunden</translation>
    </message>
    <message>
        <source>FTP: Directory changing ...</source>
        <translation>FTP: Verzeichnis wird gewechselt ...</translation>
    </message>
    <message>
        <source>FTP: Directory changed</source>
        <translation>FTP: Verzeichnis gewechselt</translation>
    </message>
    <message>
        <source>FTP: File downloading into &quot;%1&quot; ...</source>
        <translation>FTP: Datei wird heruntergeladen nach &quot;%1&quot; ...</translation>
    </message>
    <message>
        <source>FTP: File downloaded</source>
        <translation>FTP: Datei heruntergeladen</translation>
    </message>
    <message>
        <source>FTP: Server NOT CONNECTED: %1</source>
        <translation>FTP: Server NICHT VERBUNDEN: %1</translation>
    </message>
    <message>
        <source>FTP: Server disconnecting ...</source>
        <translation>FTP: Serververbindung wird getrennt ...</translation>
    </message>
    <message>
        <source>FTP: Server disconnected</source>
        <translation>FTP: Serververbindung getrennt</translation>
    </message>
    <message>
        <source>SQL: Database connecting ...</source>
        <translation>SQL: Datenbank wird verbunden ...</translation>
    </message>
    <message>
        <source>SQL: Database connected</source>
        <translation>SQL: Datenbank verbunden</translation>
    </message>
    <message>
        <source>SQL: Places querying ...</source>
        <translation>SQL: Orte werden abgefragt ...</translation>
    </message>
    <message>
        <source>SQL: Places queryed</source>
        <translation>SQL: Orte abgefragt</translation>
    </message>
    <message>
        <source>SQL: Places saving into &quot;%1&quot; ...</source>
        <translation>SQL: Orte werden gespeichert in &quot;%1&quot; ...</translation>
    </message>
    <message>
        <source>SQL: Places saved</source>
        <translation>SQL: Orte gespeichert</translation>
    </message>
    <message>
        <source>SQL: Database disconnecting ...</source>
        <translation>SQL: Datenbankverbindung wird getrennt ...</translation>
    </message>
    <message>
        <source>SQL: Database disconnected</source>
        <translation>SQL: Datenbankverbindung getrennt</translation>
    </message>
    <message>
        <source>FTP server certificate</source>
        <translation>Zertifikat des FTP-Servers</translation>
    </message>
    <message>
        <source>FTP: The server&apos;s certificate is trusted (%1)</source>
        <translation>FTP: Dem Zertifikat des Servers wird vertraut (%1)</translation>
    </message>
    <message>
        <source>FTP: The server&apos;s certificate was not trusted</source>
        <translation>FTP: Dem Zertifikat des Servers wurde nicht vertraut</translation>
    </message>
    <message>
        <source>Subject: %1
Issuer: %2
Valid until: %3
SHA-256 fingerprint:
%4</source>
        <translation>Inhaber: %1
Aussteller: %2
Gültig bis: %3
SHA-256-Fingerabdruck:
%4</translation>
    </message>
    <message>
        <source>The certificate of the FTP server &quot;%1&quot; has changed since you trusted it. A provider renews its certificate now and then, but a changed certificate can also mean that someone else answers in the server&apos;s place. Trust the new certificate only when its fingerprint is the one your site&apos;s provider gives.

Trusted until now (SHA-256 fingerprint):
%2

New certificate:
%3

Trust the new certificate and connect? Your password is sent only after that.</source>
        <translation>Das Zertifikat des FTP-Servers &quot;%1&quot; hat sich geändert, seit Sie ihm vertraut haben. Ein Anbieter erneuert sein Zertifikat von Zeit zu Zeit, ein geändertes Zertifikat kann aber auch bedeuten, dass jemand anderes an Stelle des Servers antwortet. Vertrauen Sie dem neuen Zertifikat nur, wenn sein Fingerabdruck der ist, den der Anbieter Ihrer Website nennt.

Bisher vertraut (SHA-256-Fingerabdruck):
%2

Neues Zertifikat:
%3

Dem neuen Zertifikat vertrauen und verbinden? Ihr Passwort wird erst danach gesendet.</translation>
    </message>
    <message>
        <source>The FTP server &quot;%1&quot; shows a certificate that cannot be verified. Trust it only when its fingerprint is the one your site&apos;s provider gives.

%2

Trust this certificate and connect? Your password is sent only after that.</source>
        <translation>Der FTP-Server &quot;%1&quot; zeigt ein Zertifikat, das sich nicht prüfen lässt. Vertrauen Sie ihm nur, wenn sein Fingerabdruck der ist, den der Anbieter Ihrer Website nennt.

%2

Diesem Zertifikat vertrauen und verbinden? Ihr Passwort wird erst danach gesendet.</translation>
    </message>
    <message>
        <source>%1, %2 UTC</source>
        <translation>%1, %2 UTC</translation>
    </message>
    <message>
        <source>You did not trust the certificate of the FTP server &quot;%1&quot;.</source>
        <translation>Sie haben dem Zertifikat des FTP-Servers &quot;%1&quot; nicht vertraut.</translation>
    </message>
    <message>
        <source>The FTP server &quot;%1&quot; could not be connected: %2</source>
        <translation>Mit dem FTP-Server &quot;%1&quot; konnte keine Verbindung hergestellt werden: %2</translation>
    </message>
    <message>
        <source>SQL: Database NOT CONNECTED: %1</source>
        <translation>SQL: Datenbank NICHT VERBUNDEN: %1</translation>
    </message>
    <message>
        <source>The database &quot;%1&quot; on &quot;%2&quot; could not be connected: %3</source>
        <translation>Mit der Datenbank &quot;%1&quot; auf &quot;%2&quot; konnte keine Verbindung hergestellt werden: %3</translation>
    </message>
    <message>
        <source>The site&apos;s place table could not be read.</source>
        <translation>Die Ortstabelle der Website konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>FTP without encryption</source>
        <translation>FTP ohne Verschlüsselung</translation>
    </message>
    <message>
        <source>FTP: The login is sent unencrypted</source>
        <translation>FTP: Die Anmeldung wird unverschlüsselt gesendet</translation>
    </message>
    <message>
        <source>FTP: The password was not sent unencrypted</source>
        <translation>FTP: Das Passwort wurde nicht unverschlüsselt gesendet</translation>
    </message>
    <message>
        <source>FTP: The server no longer offers encryption</source>
        <translation>FTP: Der Server bietet keine Verschlüsselung mehr an</translation>
    </message>
    <message>
        <source>FTP: The server&apos;s certificate has expired</source>
        <translation>FTP: Das Zertifikat des Servers ist abgelaufen</translation>
    </message>
    <message>
        <source>The FTP server &quot;%1&quot; no longer offers encryption, although it showed a certificate you trusted. Someone may be answering in the server&apos;s place. Your password was not sent.</source>
        <translation>Der FTP-Server &quot;%1&quot; bietet keine Verschlüsselung mehr an, obwohl er ein Zertifikat zeigte, dem Sie vertraut haben. Möglicherweise antwortet jemand anderes an Stelle des Servers. Ihr Passwort wurde nicht gesendet.</translation>
    </message>
    <message>
        <source>The FTP server &quot;%1&quot; offers no encryption, and you chose not to send your password unencrypted.</source>
        <translation>Der FTP-Server &quot;%1&quot; bietet keine Verschlüsselung an, und Sie haben entschieden, Ihr Passwort nicht unverschlüsselt zu senden.</translation>
    </message>
    <message>
        <source>The FTP server &quot;%1&quot; offers no encryption. Your user name and password would cross the network unencrypted, readable to anyone on the way, and so would the site&apos;s places.

Send them unencrypted to this server? Only a Yes is kept for this server: after a No you are asked again the next time.</source>
        <translation>Der FTP-Server &quot;%1&quot; bietet keine Verschlüsselung an. Ihr Benutzername und Ihr Passwort gingen unverschlüsselt durch das Netz, lesbar für jeden auf dem Weg, und ebenso die Orte der Website.

Sie unverschlüsselt an diesen Server senden? Nur ein Ja wird für diesen Server gespeichert: Nach einem Nein werden Sie beim nächsten Mal wieder gefragt.</translation>
    </message>
    <message>
        <source>The certificate of the FTP server &quot;%1&quot; expired on %2, so the connection cannot be trusted. Ask your site&apos;s provider to renew it. Your password was not sent.</source>
        <translation>Das Zertifikat des FTP-Servers &quot;%1&quot; ist am %2 abgelaufen, daher kann der Verbindung nicht vertraut werden. Bitten Sie den Anbieter Ihrer Website, es zu erneuern. Ihr Passwort wurde nicht gesendet.</translation>
    </message>
</context>
<context>
    <name>Routinen_TNG_CompletionU</name>
    <message>
        <source>No TNG places file is named: nothing was completed.</source>
        <translation>Es ist keine TNG-Ortsdatei angegeben: Es wurde nichts vervollständigt.</translation>
    </message>
    <message>
        <source>No source file is chosen: the field &quot;Source file&quot; is empty. Choose the GEDCOM file that the conversion wrote.</source>
        <translation>Es ist keine Quelldatei gewählt: Das Feld &quot;Quelldatei&quot; ist leer. Bitte die GEDCOM-Datei wählen, die die Konvertierung geschrieben hat.</translation>
    </message>
    <message>
        <source>The file holds no place with coordinates.</source>
        <translation>Die Datei enthält keinen Ort mit Koordinaten.</translation>
    </message>
    <message>
        <source>No update of the site&apos;s places could be executed.</source>
        <translation>Keine Aktualisierung der Orte der Website konnte ausgeführt werden.</translation>
    </message>
    <message>
        <source>None of the file&apos;s places with coordinates is among the TNG places.</source>
        <translation>Keiner der Orte mit Koordinaten aus der Datei ist unter den TNG-Orten.</translation>
    </message>
    <message>
        <source>No place was completed: %1</source>
        <translation>Kein Ort wurde vervollständigt: %1</translation>
    </message>
    <message>
        <source>Finished, but no place was completed!</source>
        <translation>Beendet, aber kein Ort wurde vervollständigt!</translation>
    </message>
    <message>
        <source>File validating ...</source>
        <translation>Datei wird geprüft ...</translation>
    </message>
    <message>
        <source>The file is not a Zelvora file! CANCEL!</source>
        <translation>Die Datei ist keine Zelvora-Datei! ABBRUCH!</translation>
    </message>
    <message>
        <source>File validated</source>
        <translation>Datei geprüft</translation>
    </message>
    <message>
        <source>Start completing</source>
        <translation>Vervollständigung beginnt</translation>
    </message>
    <message>
        <source>End completing</source>
        <translation>Vervollständigung beendet</translation>
    </message>
    <message>
        <source>Nothing was uploaded: there is no TNG places file.</source>
        <translation>Nichts wurde hochgeladen: Es gibt keine TNG-Ortsdatei.</translation>
    </message>
    <message>
        <source>Nothing was uploaded: the FTP server was not connected.</source>
        <translation>Nichts wurde hochgeladen: Der FTP-Server war nicht verbunden.</translation>
    </message>
    <message>
        <source>Completed places file saved: %1</source>
        <translation>Vervollständigte Ortsdatei gespeichert: %1</translation>
    </message>
    <message>
        <source>SQL: Database connecting ...</source>
        <translation>SQL: Datenbank wird verbunden ...</translation>
    </message>
    <message>
        <source>SQL: Database connected</source>
        <translation>SQL: Datenbank verbunden</translation>
    </message>
    <message>
        <source>SQL: Update failed: %1</source>
        <translation>SQL: Aktualisierung fehlgeschlagen: %1</translation>
    </message>
    <message numerus="yes">
        <source>SQL: %Ln update(s) failed</source>
        <translation>
            <numerusform>SQL: %Ln Aktualisierung fehlgeschlagen</numerusform>
            <numerusform>SQL: %Ln Aktualisierungen fehlgeschlagen</numerusform>
        </translation>
    </message>
    <message>
        <source>SQL: Database disconnecting ...</source>
        <translation>SQL: Datenbankverbindung wird getrennt ...</translation>
    </message>
    <message>
        <source>SQL: Database disconnected</source>
        <translation>SQL: Datenbankverbindung getrennt</translation>
    </message>
    <message>
        <source>Successfully finished!</source>
        <translation>Erfolgreich beendet!</translation>
    </message>
    <message>
        <source>Finished, but the TNG site was not changed!</source>
        <translation>Beendet, aber die TNG-Seite wurde nicht geändert!</translation>
    </message>
    <message>
        <source>The TNG places file is missing or empty: nothing was completed.</source>
        <translation>Die TNG-Ortsdatei fehlt oder ist leer: Es wurde nichts vervollständigt.</translation>
    </message>
    <message>
        <source>The TNG places file is missing or empty: nothing was completed.

(%1)</source>
        <translation>Die TNG-Ortsdatei fehlt oder ist leer: Es wurde nichts vervollständigt.

(%1)</translation>
    </message>
    <message>
        <source>The places of the TNG site could not be fetched, so nothing was completed.</source>
        <translation>Die Orte der TNG-Website konnten nicht abgerufen werden, daher wurde nichts ergänzt.</translation>
    </message>
    <message>
        <source>SQL: Database NOT CONNECTED: %1</source>
        <translation>SQL: Datenbank NICHT VERBUNDEN: %1</translation>
    </message>
    <message>
        <source>The source file &quot;%1&quot; does not exist.</source>
        <translation>Die Quelldatei &quot;%1&quot; existiert nicht.</translation>
    </message>
    <message>
        <source>No match among the TNG places, not completed: %1</source>
        <translation>Kein passender TNG-Ort, nicht vervollständigt: %1</translation>
    </message>
    <message>
        <source>Nothing was uploaded: the TNG site&apos;s places file stays as it was.</source>
        <translation>Nichts wurde hochgeladen: Die Ortsdatei der TNG-Seite bleibt, wie sie war.</translation>
    </message>
    <message>
        <source>No update was sent to the TNG site&apos;s database.</source>
        <translation>Es wurde keine Aktualisierung an die Datenbank der TNG-Seite gesendet.</translation>
    </message>
    <message>
        <source>The completed places file was not written; an earlier one stays as it was.

(%1)</source>
        <translation>Die vervollständigte Ortsdatei wurde nicht geschrieben; eine frühere bleibt, wie sie war.

(%1)</translation>
    </message>
    <message numerus="yes">
        <source>%Ln place(s) completed.</source>
        <translation>
            <numerusform>%Ln Ort vervollständigt.</numerusform>
            <numerusform>%Ln Orte vervollständigt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Completed places file not written: %1</source>
        <translation>Vervollständigte Ortsdatei nicht geschrieben: %1</translation>
    </message>
</context>
</TS>
