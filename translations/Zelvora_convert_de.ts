<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Routinen_ConvertU</name>
    <message>
        <source>GEDCOM 5.5 file not exists!</source>
        <translation>GEDCOM-5.5-Datei existiert nicht!</translation>
    </message>
    <message>
        <source>The destination file is the GEDCOM 5.5 file itself! Please choose another destination file.</source>
        <translation>Die Zieldatei ist die GEDCOM-5.5-Datei selbst! Bitte eine andere Zieldatei wählen.</translation>
    </message>
    <message>
        <source>Places loading ...</source>
        <translation>Orte werden geladen ...</translation>
    </message>
    <message>
        <source>Places loaded</source>
        <translation>Orte geladen</translation>
    </message>
    <message>
        <source>Start converting</source>
        <translation>Konvertierung beginnt</translation>
    </message>
    <message>
        <source>The TNG places file &quot;%1&quot; does not exist.</source>
        <translation>Die TNG-Ortsdatei &quot;%1&quot; existiert nicht.</translation>
    </message>
    <message>
        <source>End converting</source>
        <translation>Konvertierung beendet</translation>
    </message>
    <message>
        <source>Destination file saving ...</source>
        <translation>Zieldatei wird gespeichert ...</translation>
    </message>
    <message>
        <source>Destination file saved</source>
        <translation>Zieldatei gespeichert</translation>
    </message>
    <message>
        <source>Successfully finished!</source>
        <translation>Erfolgreich beendet!</translation>
    </message>
    <message>
        <source>Finished, but the destination file is not complete!</source>
        <translation>Beendet, aber die Zieldatei ist nicht vollständig!</translation>
    </message>
    <message>
        <source>The place table &quot;%1&quot; holds coordinates that cannot be written. These places were written without coordinates:</source>
        <translation>Die Ortstabelle &quot;%1&quot; enthält Koordinaten, die nicht geschrieben werden können. Diese Orte wurden ohne Koordinaten geschrieben:</translation>
    </message>
    <message>
        <source>The place &quot;%1&quot; was written without coordinates: the place table &quot;%2&quot; holds its latitude &quot;%3&quot; but no longitude.</source>
        <translation>Der Ort &quot;%1&quot; wurde ohne Koordinaten geschrieben: Die Ortstabelle &quot;%2&quot; enthält seine Breite &quot;%3&quot;, aber keine Länge.</translation>
    </message>
    <message>
        <source>The place &quot;%1&quot; was written without coordinates: the place table &quot;%2&quot; holds its longitude &quot;%3&quot; but no latitude.</source>
        <translation>Der Ort &quot;%1&quot; wurde ohne Koordinaten geschrieben: Die Ortstabelle &quot;%2&quot; enthält seine Länge &quot;%3&quot;, aber keine Breite.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: latitude &quot;%2&quot; without a longitude</source>
        <translation>&quot;%1&quot;: Breite &quot;%2&quot; ohne Länge</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: longitude &quot;%2&quot; without a latitude</source>
        <translation>&quot;%1&quot;: Länge &quot;%2&quot; ohne Breite</translation>
    </message>
    <message>
        <source>The place &quot;%1&quot; was written without coordinates: the place table &quot;%2&quot; holds &quot;%3&quot;, which is no coordinate.</source>
        <translation>Der Ort &quot;%1&quot; wurde ohne Koordinaten geschrieben: Die Ortstabelle &quot;%2&quot; enthält &quot;%3&quot;, was keine Koordinate ist.</translation>
    </message>
    <message>
        <source>Row %1: the place line does not begin with a level number: %2</source>
        <translation>Zeile %1: Die Ortszeile beginnt nicht mit einer Ebenennummer: %2</translation>
    </message>
    <message>
        <source>The places of the TNG site could not be fetched, so no destination file was written.</source>
        <translation>Die Orte der TNG-Website konnten nicht abgerufen werden, daher wurde keine Zieldatei geschrieben.</translation>
    </message>
    <message>
        <source>No TNG places file is chosen: the field &quot;Places - Local file (tng_places.bak)&quot; is empty. Choose the file of the TNG site&apos;s places.</source>
        <translation>Es ist keine TNG-Ortsdatei gewählt: Das Feld &quot;Orte - Lokale Datei (tng_places.bak)&quot; ist leer. Bitte die Datei mit den Orten der TNG-Seite wählen.</translation>
    </message>
</context>
<context>
    <name>Routinen_TNG_PlacesU</name>
    <message>
        <source>Places loading ...</source>
        <translation>Orte werden geladen ...</translation>
    </message>
    <message>
        <source>Places loaded</source>
        <translation>Orte geladen</translation>
    </message>
    <message>
        <source>The TNG places file &quot;%1&quot; is too large (%2 bytes, at most %3 allowed).</source>
        <translation>Die TNG-Ortsdatei &quot;%1&quot; ist zu groß (%2 Bytes, höchstens %3 erlaubt).</translation>
    </message>
    <message>
        <source>The TNG places file is too large (%1 bytes, at most %2 allowed).</source>
        <translation>Die TNG-Ortsdatei ist zu groß (%1 Bytes, höchstens %2 erlaubt).</translation>
    </message>
    <message>
        <source>TNG places file, record %1</source>
        <translation>TNG-Ortsdatei, Datensatz %1</translation>
    </message>
    <message>
        <source>TNG places file &quot;%1&quot;, record %2</source>
        <translation>TNG-Ortsdatei &quot;%1&quot;, Datensatz %2</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; in the column %3 is not a whole number.</source>
        <translation>%1: &quot;%2&quot; in der Spalte %3 ist keine ganze Zahl.</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; in the column %3 is not a valid floating point value.</source>
        <translation>%1: &quot;%2&quot; in der Spalte %3 ist kein gültiger Gleitkommawert.</translation>
    </message>
    <message>
        <source>%1: the file holds more records than its size of %2 bytes allows.</source>
        <translation>%1: Die Datei enthält mehr Datensätze, als ihre Größe von %2 Bytes zulässt.</translation>
    </message>
    <message>
        <source>%1: the record holds a NUL byte, which a TNG places file never holds (the file is binary data, not the site&apos;s text).</source>
        <translation>%1: Der Datensatz enthält ein NUL-Byte, das in einer TNG-Ortsdatei nie vorkommt (die Datei enthält Binärdaten, nicht den Text der Website).</translation>
    </message>
</context>
<context>
    <name>TConvert_Pages</name>
    <message>
        <source>Convert</source>
        <translation>Konvertieren</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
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
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
</TS>
