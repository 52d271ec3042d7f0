<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>TF_Main</name>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Update is downloading, please wait ...</source>
        <translation>Update wird heruntergeladen, bitte warten ...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Manual not found in the application folder!</source>
        <translation>Handbuch nicht im Programmordner gefunden!</translation>
    </message>
    <message>
        <source>No address of the online manual is set.</source>
        <translation>Es ist keine Adresse des Online-Handbuchs eingestellt.</translation>
    </message>
    <message>
        <source>You are using version %1, however version  %2 is available.
Do you want to get the new program version now?</source>
        <translation>Sie verwenden die Version %1, es ist jedoch die Version  %2 verfügbar.
Möchten Sie die neue Programmversion jetzt holen?</translation>
    </message>
    <message>
        <source>You are using version %1, however version  %2 is available.
Do you want to update now?</source>
        <translation>Sie verwenden die Version %1, es ist jedoch die Version  %2 verfügbar.
Möchten Sie jetzt aktualisieren?</translation>
    </message>
    <message>
        <source>Download canceled!</source>
        <translation>Download abgebrochen!</translation>
    </message>
    <message>
        <source>New program version downloaded:
%1

It is opened now. Please close Zelvora before you install it, and start it again when ready.</source>
        <translation>Neue Programmversion heruntergeladen:
%1

Sie wird jetzt geöffnet. Bitte Zelvora vor der Installation beenden und danach neu starten.</translation>
    </message>
    <message>
        <source>Update downloaded:
%1

It is opened now. Please close Zelvora before you install it, and start it again when ready.</source>
        <translation>Update heruntergeladen:
%1

Es wird jetzt geöffnet. Bitte Zelvora vor der Installation beenden und danach neu starten.</translation>
    </message>
    <message>
        <source>New program version can not be downloaded!</source>
        <translation>Die neue Programmversion kann nicht heruntergeladen werden!</translation>
    </message>
    <message>
        <source>Update can not be downloaded!</source>
        <translation>Das Update kann nicht heruntergeladen werden!</translation>
    </message>
    <message>
        <source>The program is up to date!</source>
        <translation>Das Programm ist auf dem neuesten Stand!</translation>
    </message>
    <message>
        <source>This installation has no update address, so it cannot look for a new program version.</source>
        <translation>Diese Installation hat keine Update-Adresse und kann daher nicht nach einer neuen Programmversion suchen.</translation>
    </message>
</context>
<context>
    <name>TF_About</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Version: V</source>
        <translation>Version: V</translation>
    </message>
</context>
<context>
    <name>Update</name>
    <message>
        <source>&quot;%1&quot; is no version number.</source>
        <translation>„%1“ ist keine Versionsnummer.</translation>
    </message>
    <message>
        <source>The update information page moved to an address that is not an http or https address.</source>
        <translation>Die Update-Informationsseite verweist auf eine Adresse, die keine http- oder https-Adresse ist.</translation>
    </message>
    <message>
        <source>The update information page names no valid version.</source>
        <translation>Die Update-Informationsseite nennt keine gültige Version.</translation>
    </message>
    <message>
        <source>The update information page names no file to download.</source>
        <translation>Die Update-Informationsseite nennt keine herunterzuladende Datei.</translation>
    </message>
    <message>
        <source>The file to download is not at an http or https address.</source>
        <translation>Die herunterzuladende Datei liegt nicht unter einer http- oder https-Adresse.</translation>
    </message>
    <message>
        <source>The signature library could not be started.</source>
        <translation>Die Signaturbibliothek konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>No valid key of the publisher is set, so the download cannot be checked.</source>
        <translation>Es ist kein gültiger Schlüssel des Herausgebers eingestellt, daher kann der Download nicht geprüft werden.</translation>
    </message>
    <message>
        <source>No http or https address of the update information page is set (&quot;%1&quot;).</source>
        <translation>Es ist keine http- oder https-Adresse der Update-Informationsseite eingestellt („%1“).</translation>
    </message>
    <message>
        <source>The update information page is redirected too often.</source>
        <translation>Die Update-Informationsseite wird zu oft umgeleitet.</translation>
    </message>
    <message>
        <source>The download has no signature of the publisher (%1.sig). It was not kept and will not be started.</source>
        <translation>Der Download hat keine Signatur des Herausgebers (%1.sig). Er wurde nicht behalten und wird nicht gestartet.</translation>
    </message>
    <message>
        <source>The downloaded file does not carry a valid signature of the publisher. It was deleted and will not be started.</source>
        <translation>Die heruntergeladene Datei trägt keine gültige Signatur des Herausgebers. Sie wurde gelöscht und wird nicht gestartet.</translation>
    </message>
</context>
</TS>
