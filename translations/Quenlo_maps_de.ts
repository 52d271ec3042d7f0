<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>MapConverters</name>
    <message>
        <source>The input folder &quot;%1&quot; does not exist.</source>
        <translation>Der Eingabeordner &quot;%1&quot; existiert nicht.</translation>
    </message>
    <message>
        <source>The package &quot;%1&quot; cannot be read: %2</source>
        <translation>Das Paket &quot;%1&quot; kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The package &quot;%1&quot; is too large.</source>
        <translation>Das Paket &quot;%1&quot; ist zu groß.</translation>
    </message>
    <message>
        <source>The package &quot;%1&quot; holds no readable title.</source>
        <translation>Das Paket &quot;%1&quot; enthält keinen lesbaren Titel.</translation>
    </message>
    <message>
        <source>Create_Maps: no map collection is being written.</source>
        <translation>Create_Maps: es wird gerade keine Kartensammlung geschrieben.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation>&quot;%1&quot; kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is too large.</source>
        <translation>&quot;%1&quot; ist zu groß.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no valid name of an index file (archive number 1 to 21473 and &quot;.001&quot;).</source>
        <translation>&quot;%1&quot; ist kein gültiger Name einer Indexdatei (Archivnummer 1 bis 21473 und &quot;.001&quot;).</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid floating-point number.</source>
        <translation>&apos;%1&apos; ist keine gültige Gleitkommazahl.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid whole number.</source>
        <translation>&apos;%1&apos; ist keine gültige ganze Zahl.</translation>
    </message>
    <message>
        <source>More than 99999 maps in one archive.</source>
        <translation>Mehr als 99999 Karten in einem Archiv.</translation>
    </message>
    <message>
        <source>no valid KML: %1</source>
        <translation>kein gültiges KML: %1</translation>
    </message>
    <message>
        <source>the element &lt;%1&gt; is missing.</source>
        <translation>das Element &lt;%1&gt; fehlt.</translation>
    </message>
    <message>
        <source>Line %1 holds no pair of values: &apos;%2&apos;</source>
        <translation>Zeile %1 enthält kein Wertepaar: &apos;%2&apos;</translation>
    </message>
</context>
<context>
    <name>MapSelectionDialog</name>
    <message>
        <source>Map selection</source>
        <translation>Kartenauswahl</translation>
    </message>
    <message>
        <source>(double-click to mark or unmark)</source>
        <translation>(Doppelklick markieren/demarkieren)</translation>
    </message>
    <message>
        <source>show marked only</source>
        <translation>nur markierte anzeigen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Bezeichnung</translation>
    </message>
    <message>
        <source>Delete record?</source>
        <translation>Datensatz löschen?</translation>
    </message>
</context>
</TS>
