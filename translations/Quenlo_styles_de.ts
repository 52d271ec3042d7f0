<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>TColorCombo</name>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Kastanienbraun</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Oliv</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Marineblau</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violett</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Blaugrün</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Silber</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Hellgrün</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Türkis</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Scroll bar</source>
        <translation>Bildlaufleiste</translation>
    </message>
    <message>
        <source>Desktop background</source>
        <translation>Desktophintergrund</translation>
    </message>
    <message>
        <source>Active caption</source>
        <translation>Aktive Titelleiste</translation>
    </message>
    <message>
        <source>Inactive caption</source>
        <translation>Inaktive Titelleiste</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fensterhintergrund</translation>
    </message>
    <message>
        <source>Window frame</source>
        <translation>Fensterrahmen</translation>
    </message>
    <message>
        <source>Menu text</source>
        <translation>Menütext</translation>
    </message>
    <message>
        <source>Window text</source>
        <translation>Fenstertext</translation>
    </message>
    <message>
        <source>Caption text</source>
        <translation>Titelleistentext</translation>
    </message>
    <message>
        <source>Active border</source>
        <translation>Aktiver Rahmen</translation>
    </message>
    <message>
        <source>Inactive border</source>
        <translation>Inaktiver Rahmen</translation>
    </message>
    <message>
        <source>Application workspace</source>
        <translation>Anwendungshintergrund</translation>
    </message>
    <message>
        <source>Highlight</source>
        <translation>Markierung</translation>
    </message>
    <message>
        <source>Highlight text</source>
        <translation>Markierter Text</translation>
    </message>
    <message>
        <source>Button face</source>
        <translation>Schaltfläche</translation>
    </message>
    <message>
        <source>Button shadow</source>
        <translation>Schaltflächenschatten</translation>
    </message>
    <message>
        <source>Gray text</source>
        <translation>Deaktivierter Text</translation>
    </message>
    <message>
        <source>Button text</source>
        <translation>Schaltflächentext</translation>
    </message>
    <message>
        <source>Inactive caption text</source>
        <translation>Inaktiver Titelleistentext</translation>
    </message>
    <message>
        <source>Button highlight</source>
        <translation>Schaltflächenlicht</translation>
    </message>
    <message>
        <source>3D dark shadow</source>
        <translation>3D-Dunkelschatten</translation>
    </message>
    <message>
        <source>3D light</source>
        <translation>3D-Licht</translation>
    </message>
    <message>
        <source>Info text</source>
        <translation>Quickinfo-Text</translation>
    </message>
    <message>
        <source>Info background</source>
        <translation>Quickinfo-Hintergrund</translation>
    </message>
    <message>
        <source>Hot light</source>
        <translation>Hyperlink</translation>
    </message>
    <message>
        <source>Gradient active caption</source>
        <translation>Farbverlauf aktive Titelleiste</translation>
    </message>
    <message>
        <source>Gradient inactive caption</source>
        <translation>Farbverlauf inaktive Titelleiste</translation>
    </message>
    <message>
        <source>Menu highlight</source>
        <translation>Menümarkierung</translation>
    </message>
    <message>
        <source>Menu bar</source>
        <translation>Menüleiste</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Andere Farbe...</translation>
    </message>
</context>
<context>
    <name>TF_Styles</name>
    <message>
        <source>Style administration</source>
        <translation>Stilverwaltung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Benutzer:</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>System:</translation>
    </message>
    <message>
        <source>Icon-Style:</source>
        <translation>Symbolstil:</translation>
    </message>
    <message>
        <source>Icon color</source>
        <translation>Symbolfarbe</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Assigned</source>
        <translation>Zugewiesen</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>Icon:</source>
        <translation>Symbol:</translation>
    </message>
    <message>
        <source>Scale:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Deckkraft:</translation>
    </message>
    <message>
        <source>Anchor x:</source>
        <translation>Anker x:</translation>
    </message>
    <message>
        <source>Anchor y:</source>
        <translation>Anker y:</translation>
    </message>
    <message>
        <source>Label-Style:</source>
        <translation>Beschriftungsstil:</translation>
    </message>
    <message>
        <source>Text-Color:</source>
        <translation>Textfarbe:</translation>
    </message>
    <message>
        <source>Balloon-Style:</source>
        <translation>Sprechblasenstil:</translation>
    </message>
    <message>
        <source>Background-Color:</source>
        <translation>Hintergrundfarbe:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Styles</source>
        <translation>Stile</translation>
    </message>
    <message>
        <source>Variables</source>
        <translation>Variablen</translation>
    </message>
    <message>
        <source>&quot;_&quot; not allowed as first char of name</source>
        <translation>&quot;_&quot; ist als erstes Zeichen des Namens nicht erlaubt</translation>
    </message>
    <message>
        <source>Really delete the style %1?</source>
        <translation>Den Stil %1 wirklich löschen?</translation>
    </message>
    <message>
        <source>new</source>
        <translation>neu</translation>
    </message>
    <message>
        <source>Variable</source>
        <translation>Variable</translation>
    </message>
    <message>
        <source>Please insert name:</source>
        <translation>Bitte den Namen eingeben:</translation>
    </message>
    <message>
        <source>Please insert value:</source>
        <translation>Bitte den Wert eingeben:</translation>
    </message>
    <message>
        <source>Change value</source>
        <translation>Wert ändern</translation>
    </message>
    <message>
        <source>Really delete the variable %1?</source>
        <translation>Die Variable %1 wirklich löschen?</translation>
    </message>
</context>
</TS>
