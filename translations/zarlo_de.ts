<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Common</name>
    <message>
        <source>a single quote at character %1 is not closed</source>
        <translation>ein einfaches Anführungszeichen an Zeichen %1 ist nicht geschlossen</translation>
    </message>
    <message>
        <source>a double quote at character %1 is not closed</source>
        <translation>ein doppeltes Anführungszeichen an Zeichen %1 ist nicht geschlossen</translation>
    </message>
    <message>
        <source>%1 min %2 sec</source>
        <translation>%1 Min. %2 Sek.</translation>
    </message>
    <message>
        <source>Not enough memory to load %1</source>
        <translation>Nicht genug Speicher, um %1 zu laden</translation>
    </message>
    <message>
        <source>Read beyond end of file</source>
        <translation>Lesen über das Dateiende hinaus</translation>
    </message>
    <message>
        <source>The file was changed by another program since it was read</source>
        <translation>Die Datei wurde seit dem Lesen von einem anderen Programm geändert</translation>
    </message>
    <message>
        <source>Unknown failure</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Nicht genug Speicher</translation>
    </message>
    <message>
        <source>These files were not written; the library has the changes:</source>
        <translation>Diese Dateien wurden nicht geschrieben; die Bibliothek hat die Änderungen:</translation>
    </message>
    <message>
        <source>Tags of this kind of file cannot be written</source>
        <translation>Tags dieser Dateiart können nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>No error</source>
        <translation>Kein Fehler</translation>
    </message>
    <message>
        <source>Requested operation is not implemented in the decoder</source>
        <translation>Der Decoder kennt die verlangte Operation nicht</translation>
    </message>
    <message>
        <source>Incorrect decoder mode</source>
        <translation>Falscher Decoder-Modus</translation>
    </message>
    <message>
        <source>Internal decoder error</source>
        <translation>Interner Decoder-Fehler</translation>
    </message>
    <message>
        <source>Invalid object handle passed to decoder</source>
        <translation>Ungültiges Objekt-Handle an den Decoder übergeben</translation>
    </message>
    <message>
        <source>Input stream failure</source>
        <translation>Fehler im Eingabestrom</translation>
    </message>
    <message>
        <source>Output device failure</source>
        <translation>Fehler im Ausgabegerät</translation>
    </message>
    <message>
        <source>Not enough memory to perform an operation</source>
        <translation>Nicht genug Speicher für eine Operation</translation>
    </message>
    <message>
        <source>Decoder failed to allocate resources</source>
        <translation>Der Decoder konnte keine Ressourcen belegen</translation>
    </message>
    <message>
        <source>One of callback functions needed to perform an operation not defined</source>
        <translation>Eine für die Operation nötige Rückruffunktion fehlt</translation>
    </message>
    <message>
        <source>Failed to load or initialize decoder module</source>
        <translation>Das Decoder-Modul konnte nicht geladen oder gestartet werden</translation>
    </message>
    <message>
        <source>Module not initialized</source>
        <translation>Modul nicht gestartet</translation>
    </message>
    <message>
        <source>Unknown decoder error</source>
        <translation>Unbekannter Decoder-Fehler</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Could not save the playlist to %1: %2</source>
        <translation>Die Wiedergabeliste konnte nicht unter %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Could not save the HTML file to %1: %2</source>
        <translation>Die HTML-Datei konnte nicht unter %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
</context>
<context>
    <name>Import</name>
    <message>
        <source>The file &quot;%1&quot; could not be read: %2</source>
        <translation>Die Datei „%1“ konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>1 file could not be read and was skipped:</source>
        <translation>1 Datei konnte nicht gelesen werden und wurde übersprungen:</translation>
    </message>
    <message>
        <source>%1 files could not be read and were skipped:</source>
        <translation>%1 Dateien konnten nicht gelesen werden und wurden übersprungen:</translation>
    </message>
    <message>
        <source>and %1 more.</source>
        <translation>und %1 weitere.</translation>
    </message>
    <message>
        <source>1 file has no MPEG audio stream and was added without its play time:</source>
        <translation>1 Datei hat keinen MPEG-Audiostrom und wurde ohne ihre Spieldauer hinzugefügt:</translation>
    </message>
    <message>
        <source>%1 files have no MPEG audio stream and were added without their play time:</source>
        <translation>%1 Dateien haben keinen MPEG-Audiostrom und wurden ohne ihre Spieldauer hinzugefügt:</translation>
    </message>
    <message>
        <source>1 song file was not found; its entry stays as it was:</source>
        <translation>1 Musikdatei wurde nicht gefunden; ihr Eintrag bleibt, wie er war:</translation>
    </message>
    <message>
        <source>%1 song files were not found; their entries stay as they were:</source>
        <translation>%1 Musikdateien wurden nicht gefunden; ihre Einträge bleiben, wie sie waren:</translation>
    </message>
    <message>
        <source>1 file is of a kind Zarlo cannot play and was not added:</source>
        <translation>1 Datei ist von einer Art, die Zarlo nicht abspielen kann, und wurde nicht hinzugefügt:</translation>
    </message>
    <message>
        <source>%1 files are of a kind Zarlo cannot play and were not added:</source>
        <translation>%1 Dateien sind von einer Art, die Zarlo nicht abspielen kann, und wurden nicht hinzugefügt:</translation>
    </message>
    <message>
        <source>a playlist, not a song</source>
        <translation>eine Wiedergabeliste, kein Lied</translation>
    </message>
    <message>
        <source>a video</source>
        <translation>ein Video</translation>
    </message>
    <message>
        <source>not a kind of sound file Zarlo plays</source>
        <translation>keine Art von Tondatei, die Zarlo abspielt</translation>
    </message>
    <message>
        <source>These CUE sheets are not UTF-8 and were read as %1:</source>
        <translation>Diese Cue-Sheets sind kein UTF-8 und wurden als %1 gelesen:</translation>
    </message>
</context>
<context>
    <name>Library</name>
    <message>
        <source>Could not load the library %1: %2</source>
        <translation>Die Bibliothek %1 konnte nicht geladen werden: %2</translation>
    </message>
    <message>
        <source>Could not save the library to %1: %2</source>
        <translation>Die Bibliothek konnte nicht unter %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>not enough memory to hold it</source>
        <translation>nicht genug Speicher, um sie zu halten</translation>
    </message>
    <message>
        <source>not enough memory to write it</source>
        <translation>nicht genug Speicher, um sie zu schreiben</translation>
    </message>
    <message>
        <source>Zarlo database (*.zdb)</source>
        <translation>Zarlo-Datenbank (*.zdb)</translation>
    </message>
    <message>
        <source>Zarlo library (*.zlb)</source>
        <translation>Zarlo-Bibliothek (*.zlb)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>a text is longer than 64 KiB</source>
        <translation>ein Text ist länger als 64 KiB</translation>
    </message>
    <message>
        <source>is not a Zarlo database: it holds no Zarlo library table.</source>
        <translation>ist keine Zarlo-Datenbank: sie enthält keine Tabelle einer Zarlo-Bibliothek.</translation>
    </message>
    <message>
        <source>is a damaged Zarlo database and cannot be loaded (%1).</source>
        <translation>ist eine beschädigte Zarlo-Datenbank und kann nicht geladen werden (%1).</translation>
    </message>
    <message>
        <source>the file is cut off inside its header</source>
        <translation>die Datei endet mitten in ihrem Kopf</translation>
    </message>
    <message>
        <source>its header names no valid page size</source>
        <translation>ihr Kopf nennt keine gültige Seitengröße</translation>
    </message>
    <message>
        <source>the file ends inside a page</source>
        <translation>die Datei endet mitten in einer Seite</translation>
    </message>
    <message>
        <source>the file is cut off: it holds %1 of its %2 pages</source>
        <translation>die Datei ist abgeschnitten: sie enthält %1 ihrer %2 Seiten</translation>
    </message>
    <message>
        <source>Not enough memory to save %1</source>
        <translation>Nicht genug Speicher, um %1 zu speichern</translation>
    </message>
    <message>
        <source>Cannot build the database for %1: %2</source>
        <translation>Die Datenbank für %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Cannot build the database for %1: entry %2 holds a text longer than 64 KiB, which a Zarlo database does not take</source>
        <translation>Die Datenbank für %1 kann nicht angelegt werden: Eintrag %2 enthält einen Text über 64 KiB, den eine Zarlo-Datenbank nicht aufnimmt</translation>
    </message>
    <message>
        <source>is not a Zarlo database: it is no SQLite file.</source>
        <translation>ist keine Zarlo-Datenbank: sie ist keine SQLite-Datei.</translation>
    </message>
    <message>
        <source>was written by a newer version of Zarlo (database version %1; this version reads up to %2).</source>
        <translation>wurde von einer neueren Version von Zarlo geschrieben (Datenbankversion %1; diese Version liest bis %2).</translation>
    </message>
    <message>
        <source>the write-ahead log %1-wal beside it does not fit it</source>
        <translation>das Write-Ahead-Log %1-wal daneben passt nicht zu ihr</translation>
    </message>
    <message>
        <source>record %1: %2</source>
        <translation>Datensatz %1: %2</translation>
    </message>
    <message>
        <source>not a library file: its size is not a whole number of records</source>
        <translation>keine Bibliotheksdatei: ihre Größe ist keine ganze Zahl von Datensätzen</translation>
    </message>
    <message>
        <source>a length beyond its field</source>
        <translation>eine Länge über ihr Feld hinaus</translation>
    </message>
    <message>
        <source>not a library file: not a regular file</source>
        <translation>keine Bibliotheksdatei: keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it</source>
        <translation>sie</translation>
    </message>
    <message>
        <source>1 entry knows its album, track, year or stream facts, which the .zlb format does not keep. A Zarlo database (*.zdb) keeps them.</source>
        <translation>1 Eintrag kennt Album, Titelnummer, Jahr oder Angaben zum Datenstrom, die das .zlb-Format nicht speichert. Eine Zarlo-Datenbank (*.zdb) speichert sie.</translation>
    </message>
    <message>
        <source>%1 entries know their album, track, year or stream facts, which the .zlb format does not keep. A Zarlo database (*.zdb) keeps them.</source>
        <translation>%1 Einträge kennen Album, Titelnummer, Jahr oder Angaben zum Datenstrom, die das .zlb-Format nicht speichert. Eine Zarlo-Datenbank (*.zdb) speichert sie.</translation>
    </message>
    <message>
        <source>Recently added</source>
        <translation>Kürzlich hinzugefügt</translation>
    </message>
    <message>
        <source>Most played</source>
        <translation>Am häufigsten gespielt</translation>
    </message>
    <message>
        <source>Never played</source>
        <translation>Nie gespielt</translation>
    </message>
    <message>
        <source>Top rated</source>
        <translation>Am besten bewertet</translation>
    </message>
    <message>
        <source>Missing songs</source>
        <translation>Fehlende Titel</translation>
    </message>
    <message>
        <source>Rating: %1</source>
        <translation>Bewertung: %1</translation>
    </message>
    <message>
        <source>Plays: %1, skips: %2</source>
        <translation>Gespielt: %1, übersprungen: %2</translation>
    </message>
</context>
<context>
    <name>Media</name>
    <message>
        <source>Version : %1</source>
        <translation>Version : %1</translation>
    </message>
    <message>
        <source>Duration : %1</source>
        <translation>Dauer : %1</translation>
    </message>
    <message>
        <source>Sample rate : %1 Hz</source>
        <translation>Abtastrate : %1 Hz</translation>
    </message>
    <message>
        <source>Mode : %1</source>
        <translation>Modus : %1</translation>
    </message>
    <message>
        <source>Album : %1</source>
        <translation>Album : %1</translation>
    </message>
    <message>
        <source>Album artist : %1</source>
        <translation>Album-Interpret : %1</translation>
    </message>
    <message>
        <source>Track : %1, disc %2</source>
        <translation>Stück : %1, CD %2</translation>
    </message>
    <message>
        <source>Track : %1</source>
        <translation>Stück : %1</translation>
    </message>
    <message>
        <source>Disc : %1</source>
        <translation>CD : %1</translation>
    </message>
    <message>
        <source>Year : %1</source>
        <translation>Jahr : %1</translation>
    </message>
    <message>
        <source>mono</source>
        <translation>mono</translation>
    </message>
    <message>
        <source>stereo</source>
        <translation>stereo</translation>
    </message>
    <message>
        <source>%1 channels</source>
        <translation>%1 Kanäle</translation>
    </message>
    <message>
        <source>%1 kHz</source>
        <translation>%1 kHz</translation>
    </message>
    <message>
        <source>%1 bit float</source>
        <translation>%1 Bit Gleitkomma</translation>
    </message>
    <message>
        <source>%1 bit</source>
        <translation>%1 Bit</translation>
    </message>
    <message>
        <source>%1 kbit/s</source>
        <translation>%1 kbit/s</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>The song file &quot;%1&quot; was not found.</source>
        <translation>Die Lieddatei „%1“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>sie ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation>sie ist leer</translation>
    </message>
    <message>
        <source>it holds no MP3 stream</source>
        <translation>sie enthält keinen MP3-Strom</translation>
    </message>
    <message>
        <source>The song file &quot;%1&quot; cannot be played: %2.</source>
        <translation>Die Lieddatei „%1“ kann nicht abgespielt werden: %2.</translation>
    </message>
    <message>
        <source>Played songs</source>
        <translation>Gespielte Lieder</translation>
    </message>
    <message>
        <source>Play list</source>
        <translation>Wiedergabeliste</translation>
    </message>
    <message>
        <source>Now playing &quot;%1&quot; - %2 from %3</source>
        <translation>Es läuft „%1“ – %2 von %3</translation>
    </message>
    <message>
        <source>The alternative player command line &quot;%1&quot; cannot be used: %2. Close the quote, or put a backslash before it.</source>
        <translation>Die Befehlszeile des anderen Players „%1“ kann nicht verwendet werden: %2. Schließen Sie das Anführungszeichen, oder setzen Sie einen Backslash davor.</translation>
    </message>
</context>
<context>
    <name>Zarlo</name>
    <message>
        <source>Not enough memory to finish this command.</source>
        <translation>Nicht genug Speicher, um diesen Befehl zu beenden.</translation>
    </message>
    <message>
        <source>This command failed for an unknown reason and was stopped.</source>
        <translation>Dieser Befehl ist aus unbekanntem Grund fehlgeschlagen und wurde abgebrochen.</translation>
    </message>
    <message>
        <source>and %1 more.</source>
        <translation>und %1 weitere.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>The player module &quot;%1&quot; could not be started: %2%3.
The built-in player is not available: songs are handed to the other player chosen on the Config page (the desktop&apos;s player when no alternative player is set), as with the built-in player switched off. Everything else works.</source>
        <translation>Das Player-Modul „%1“ konnte nicht gestartet werden: %2%3.
Der eingebaute Player steht nicht zur Verfügung: Lieder gehen an den anderen Player, der auf der Seite Einstellungen gewählt ist (an den Player des Desktops, wenn kein anderer eingestellt ist), wie bei ausgeschaltetem eingebautem Player. Alles andere funktioniert.</translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; could not be read: %2.
The program starts with its default settings and will not overwrite the file.</source>
        <translation>Die Einstellungsdatei „%1“ konnte nicht gelesen werden: %2.
Das Programm startet mit seinen Standardeinstellungen und überschreibt die Datei nicht.</translation>
    </message>
    <message>
        <source>Some settings in &quot;%1&quot; could not be read and take their default values: %2.</source>
        <translation>Einige Einstellungen in „%1“ konnten nicht gelesen werden und erhalten ihre Standardwerte: %2.</translation>
    </message>
    <message>
        <source>The character set &quot;%1&quot; of the setting TAGCHARSET is not known here.
ID3v1 tags are read as UTF-8, or as Latin-1 where they are not valid UTF-8.</source>
        <translation>Der Zeichensatz „%1“ der Einstellung TAGCHARSET ist hier nicht bekannt.
ID3v1-Tags werden als UTF-8 gelesen, oder als Latin-1, wo sie kein gültiges UTF-8 sind.</translation>
    </message>
    <message>
        <source>The character set &quot;%1&quot; of the setting LIBCHARSET is not known here.
Library texts that are not valid UTF-8 are read as %2.</source>
        <translation>Der Zeichensatz „%1“ der Einstellung LIBCHARSET ist hier nicht bekannt.
Texte der Bibliothek, die kein gültiges UTF-8 sind, werden als %2 gelesen.</translation>
    </message>
    <message>
        <source>Could not save the settings to %1: %2.
The settings of this session were not kept.</source>
        <translation>Die Einstellungen konnten nicht unter %1 gespeichert werden: %2.
Die Einstellungen dieser Sitzung wurden nicht behalten.</translation>
    </message>
    <message>
        <source>These files were not found:</source>
        <translation>Diese Dateien wurden nicht gefunden:</translation>
    </message>
    <message>
        <source>These songs of the playlist were not found:</source>
        <translation>Diese Lieder der Wiedergabeliste wurden nicht gefunden:</translation>
    </message>
    <message>
        <source>Checking files</source>
        <translation>Dateien werden geprüft</translation>
    </message>
    <message>
        <source>ZARLO
MP3 library and player
Version %1

Keeps a catalogue of your MP3 files in a three-level folder tree, plays them with its built-in player or hands them to another player, and saves lists as playlists or HTML pages.

Program and artwork: the Zarlo developers.
MP3 decoding in the player module: libmpg123.

This program is freeware: you may use and pass it on free of charge. It comes without any warranty; use it at your own risk.</source>
        <translation>ZARLO
MP3-Bibliothek und Player
Version %1

Führt einen Katalog Ihrer MP3-Dateien in einem Ordnerbaum mit drei Ebenen, spielt sie selbst ab oder gibt sie an einen anderen Player und speichert Listen als Wiedergabeliste oder HTML-Seite.

Programm und Grafik: die Zarlo-Entwickler.
MP3-Dekodierung im Player-Modul: libmpg123.

Dieses Programm ist Freeware: kostenlos zu benutzen und weiterzugeben. Ohne jede Gewährleistung; Benutzung auf eigene Gefahr.</translation>
    </message>
    <message>
        <source>About ZARLO</source>
        <translation>Über ZARLO</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Additional info</source>
        <translation>Zusatzinfo</translation>
    </message>
    <message>
        <source>Folder 1</source>
        <translation>Ordner 1</translation>
    </message>
    <message>
        <source>Folder 2</source>
        <translation>Ordner 2</translation>
    </message>
    <message>
        <source>Folder 3</source>
        <translation>Ordner 3</translation>
    </message>
    <message>
        <source>(by default song duration)</source>
        <translation>(Vorgabe: Spieldauer)</translation>
    </message>
    <message>
        <source>The file dialog could not pass on these names, which hold characters that are not UTF-8; they were not added. Drop them on the window instead:</source>
        <translation>Der Dateidialog konnte diese Namen nicht weitergeben, da sie Zeichen enthalten, die kein UTF-8 sind; sie wurden nicht hinzugefügt. Legen Sie sie stattdessen auf dem Fenster ab:</translation>
    </message>
    <message>
        <source>Add folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Looking for files</source>
        <translation>Dateien werden gesucht</translation>
    </message>
    <message>
        <source>Adding files</source>
        <translation>Dateien werden hinzugefügt</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Folder up</source>
        <translation>Übergeordneter Ordner</translation>
    </message>
    <message>
        <source>Play file(s)</source>
        <translation>Datei(en) abspielen</translation>
    </message>
    <message>
        <source>Play random files</source>
        <translation>Zufällige Dateien abspielen</translation>
    </message>
    <message>
        <source>Save selected songs to playlist/HTML</source>
        <translation>Ausgewählte Lieder als Wiedergabeliste/HTML speichern</translation>
    </message>
    <message>
        <source>Add file(s)</source>
        <translation>Datei(en) hinzufügen</translation>
    </message>
    <message>
        <source>Delete item</source>
        <translation>Eintrag löschen</translation>
    </message>
    <message>
        <source>Edit item</source>
        <translation>Eintrag bearbeiten</translation>
    </message>
    <message>
        <source>Move selected items</source>
        <translation>Ausgewählte Einträge verschieben</translation>
    </message>
    <message>
        <source>Show/hide queue list</source>
        <translation>Warteschlange zeigen/verbergen</translation>
    </message>
    <message>
        <source>Clear selection</source>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>Save library</source>
        <translation>Bibliothek speichern</translation>
    </message>
    <message>
        <source>Load library</source>
        <translation>Bibliothek laden</translation>
    </message>
    <message>
        <source>New Library</source>
        <translation>Neue Bibliothek</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Add a folder of music with the folder button, or drop files here</source>
        <translation>Fügen Sie mit dem Ordner-Knopf einen Musikordner hinzu, oder legen Sie Dateien hier ab</translation>
    </message>
    <message>
        <source>Folder: %1</source>
        <translation>Ordner: %1</translation>
    </message>
    <message>
        <source>(top)</source>
        <translation>(oberste Ebene)</translation>
    </message>
    <message>
        <source>General Info</source>
        <translation>Allgemeine Info</translation>
    </message>
    <message>
        <source>Shift+click or %1: Save library as</source>
        <translation>Umschalt+Klick oder %1: Bibliothek speichern unter</translation>
    </message>
    <message>
        <source>Save changes to the new library?</source>
        <translation>Änderungen in der neuen Bibliothek speichern?</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>Änderungen in %1 speichern?</translation>
    </message>
    <message>
        <source>Use default windows MP3 player</source>
        <translation>MP3-Player von Windows</translation>
    </message>
    <message>
        <source>Use absolute file paths</source>
        <translation>Absolute Dateipfade</translation>
    </message>
    <message>
        <source>Load last library on start-up</source>
        <translation>Letzte Bibliothek laden</translation>
    </message>
    <message>
        <source>Close ZARLO on play</source>
        <translation>Beim Abspielen schließen</translation>
    </message>
    <message>
        <source>Use Internal player</source>
        <translation>Eingebauter Player</translation>
    </message>
    <message>
        <source>Arrange new songs by artist and album</source>
        <translation>Neue Lieder nach Interpret und Album</translation>
    </message>
    <message>
        <source>Even loudness (ReplayGain)</source>
        <translation>Gleiche Lautheit (ReplayGain)</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Alternative drive letter</source>
        <translation>Anderes Laufwerk</translation>
    </message>
    <message>
        <source>Alternative music folder</source>
        <translation>Anderer Musikordner</translation>
    </message>
    <message>
        <source>Alternative player file name</source>
        <translation>Datei des anderen Players</translation>
    </message>
    <message>
        <source>Alternative player command line</source>
        <translation>Befehlszeile des Players</translation>
    </message>
    <message>
        <source>Browse for the player program</source>
        <translation>Player-Programm suchen</translation>
    </message>
    <message>
        <source>Browse for the music folder</source>
        <translation>Musikordner suchen</translation>
    </message>
    <message>
        <source>Alternative player</source>
        <translation>Anderer Player</translation>
    </message>
    <message>
        <source>The alternative music folder &quot;%1&quot; is not an absolute folder. Choose a folder starting with &quot;/&quot;, or leave it empty for the root.</source>
        <translation>Der andere Musikordner „%1“ ist kein absoluter Ordner. Wählen Sie einen Ordner, der mit „/“ beginnt, oder lassen Sie das Feld leer für das Wurzelverzeichnis.</translation>
    </message>
    <message>
        <source>Save all songs</source>
        <translation>Alle Lieder</translation>
    </message>
    <message>
        <source>Save selected songs</source>
        <translation>Ausgewählte Lieder</translation>
    </message>
    <message>
        <source>Save queue</source>
        <translation>Warteschlange</translation>
    </message>
    <message>
        <source>Save as Playlist</source>
        <translation>Als Wiedergabeliste</translation>
    </message>
    <message>
        <source>Save as HTML file</source>
        <translation>Als HTML-Datei</translation>
    </message>
    <message>
        <source>Save list as Playlist/HTML file</source>
        <translation>Liste als Wiedergabeliste/HTML speichern</translation>
    </message>
    <message>
        <source>Save to</source>
        <translation>Speichern in</translation>
    </message>
    <message>
        <source>Choose the file to save to</source>
        <translation>Zieldatei wählen</translation>
    </message>
    <message>
        <source>Save list as</source>
        <translation>Liste speichern unter</translation>
    </message>
    <message>
        <source>Choose how to save the list: as a playlist or as an HTML file.</source>
        <translation>Wählen Sie, wie die Liste gespeichert wird: als Wiedergabeliste oder als HTML-Datei.</translation>
    </message>
    <message>
        <source>Choose the songs to save: all songs, the selected songs or the queue.</source>
        <translation>Wählen Sie die Lieder, die gespeichert werden: alle Lieder, die ausgewählten Lieder oder die Warteschlange.</translation>
    </message>
    <message>
        <source>Find: title, author, info or folder</source>
        <translation>Suchen: Titel, Interpret, Info oder Ordner</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Pause/Resume</source>
        <translation>Pause/Fortsetzen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Next song</source>
        <translation>Nächstes Lied</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximieren</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>Now playing</source>
        <translation>Es läuft</translation>
    </message>
    <message>
        <source>Queue</source>
        <translation>Warteschlange</translation>
    </message>
    <message>
        <source>The song &quot;%1&quot; could not be opened with the desktop&apos;s player: %2.</source>
        <translation>Das Lied „%1“ konnte nicht mit dem Player des Desktops geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>The alternative player &quot;%1&quot; could not be started: %2.</source>
        <translation>Der andere Player „%1“ konnte nicht gestartet werden: %2.</translation>
    </message>
    <message>
        <source>the desktop has no program for this kind of file, or it could not be started</source>
        <translation>der Desktop hat kein Programm für diese Art von Datei, oder es konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>no program is chosen</source>
        <translation>es ist kein Programm gewählt</translation>
    </message>
    <message>
        <source>its folder &quot;%1&quot; cannot be entered</source>
        <translation>sein Ordner „%1“ kann nicht betreten werden</translation>
    </message>
    <message>
        <source>the system could not start it</source>
        <translation>das System konnte es nicht starten</translation>
    </message>
    <message>
        <source>%1 found</source>
        <translation>%1 gefunden</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>ZARLO Library (*.zlb *.zdb);;All files (*)</source>
        <translation>ZARLO-Bibliothek (*.zlb *.zdb);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Applications (*.exe);;All files (*.*)</source>
        <translation>Programme (*.exe);;Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Playlists (*.pls);;HTML files (*.html *.htm)</source>
        <translation>Wiedergabelisten (*.pls);;HTML-Dateien (*.html *.htm)</translation>
    </message>
    <message>
        <source>Songs and folders</source>
        <translation>Lieder und Ordner</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>selected</source>
        <translation>ausgewählt</translation>
    </message>
    <message>
        <source>not selected</source>
        <translation>nicht ausgewählt</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Ausgewählt</translation>
    </message>
    <message>
        <source>Entry</source>
        <translation>Eintrag</translation>
    </message>
    <message>
        <source>Music files</source>
        <translation>Musikdateien</translation>
    </message>
    <message>
        <source>Read tags again</source>
        <translation>Tags neu lesen</translation>
    </message>
    <message>
        <source>Reading tags</source>
        <translation>Tags werden gelesen</translation>
    </message>
    <message>
        <source>Shift+click or %1: Edit tags</source>
        <translation>Umschalt+Klick oder %1: Tags bearbeiten</translation>
    </message>
    <message>
        <source>Write changes into the song files</source>
        <translation>In Dateien schreiben</translation>
    </message>
    <message>
        <source>Undoing this change would need %1 MB, more than the %2 MB the undo history keeps. Write the files anyway, without a way to undo it?</source>
        <translation>Das Rückgängigmachen dieser Änderung bräuchte %1 MB, mehr als die %2 MB, die der Verlauf behält. Die Dateien trotzdem schreiben, ohne dass es sich rückgängig machen lässt?</translation>
    </message>
    <message>
        <source>Reading the song files</source>
        <translation>Songdateien werden gelesen</translation>
    </message>
    <message>
        <source>Writing the song files</source>
        <translation>Songdateien werden geschrieben</translation>
    </message>
    <message>
        <source>Album artist</source>
        <translation>Albuminterpret</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Disc</source>
        <translation>CD</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Cover picture</source>
        <translation>Titelbild</translation>
    </message>
    <message>
        <source>Use the picture beside each song</source>
        <translation>Das Bild neben jedem Song nehmen</translation>
    </message>
    <message>
        <source>Browse for the cover picture</source>
        <translation>Titelbild suchen</translation>
    </message>
    <message>
        <source>Pictures (*.jpg *.jpeg *.png);;All files (*)</source>
        <translation>Bilder (*.jpg *.jpeg *.png);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>(various)</source>
        <translation>(verschieden)</translation>
    </message>
    <message>
        <source>1 song</source>
        <translation>1 Song</translation>
    </message>
    <message>
        <source>%1 songs</source>
        <translation>%1 Songs</translation>
    </message>
    <message>
        <source>Year, track and disc take a whole number from 0 to 9999.</source>
        <translation>Jahr, Titelnummer und CD nehmen eine ganze Zahl von 0 bis 9999.</translation>
    </message>
    <message>
        <source>No music files were found in &quot;%1&quot;.</source>
        <translation>In „%1“ wurden keine Musikdateien gefunden.</translation>
    </message>
    <message>
        <source>No music files were found in the dropped folders.</source>
        <translation>In den abgelegten Ordnern wurden keine Musikdateien gefunden.</translation>
    </message>
    <message>
        <source>The music file found is in the library already.</source>
        <translation>Die gefundene Musikdatei ist schon in der Bibliothek.</translation>
    </message>
    <message>
        <source>The %1 music files found are in the library already.</source>
        <translation>Die %1 gefundenen Musikdateien sind schon in der Bibliothek.</translation>
    </message>
    <message>
        <source>Save as M3U8 playlist</source>
        <translation>Als M3U8-Wiedergabeliste</translation>
    </message>
    <message>
        <source>Save as XSPF playlist</source>
        <translation>Als XSPF-Wiedergabeliste</translation>
    </message>
    <message>
        <source>Relative paths</source>
        <translation>Relative Pfade</translation>
    </message>
    <message>
        <source>M3U8 playlists (*.m3u8 *.m3u)</source>
        <translation>M3U8-Wiedergabelisten (*.m3u8 *.m3u)</translation>
    </message>
    <message>
        <source>XSPF playlists (*.xspf)</source>
        <translation>XSPF-Wiedergabelisten (*.xspf)</translation>
    </message>
    <message>
        <source>Playlists (*.m3u *.m3u8 *.xspf *.pls)</source>
        <translation>Wiedergabelisten (*.m3u *.m3u8 *.xspf *.pls)</translation>
    </message>
    <message>
        <source>Track %1 comes before any FILE line.</source>
        <translation>Titel %1 steht vor jeder FILE-Zeile.</translation>
    </message>
    <message>
        <source>Track %1 has an index that is no time.</source>
        <translation>Titel %1 hat einen Index, der keine Zeit ist.</translation>
    </message>
    <message>
        <source>The indexes of track %1 are out of order.</source>
        <translation>Die Indizes von Titel %1 sind nicht in der richtigen Reihenfolge.</translation>
    </message>
    <message>
        <source>Track %1 has no INDEX 01 line.</source>
        <translation>Titel %1 hat keine INDEX-01-Zeile.</translation>
    </message>
    <message>
        <source>The sheet has no FILE line.</source>
        <translation>Das Cue-Sheet hat keine FILE-Zeile.</translation>
    </message>
    <message>
        <source>The sheet has no TRACK line.</source>
        <translation>Das Cue-Sheet hat keine TRACK-Zeile.</translation>
    </message>
    <message>
        <source>The CUE sheet %1 cannot be used: %2</source>
        <translation>Das Cue-Sheet %1 kann nicht verwendet werden: %2</translation>
    </message>
    <message>
        <source>Track %1</source>
        <translation>Titel %1</translation>
    </message>
    <message>
        <source>the file &quot;%1&quot; it names is missing.</source>
        <translation>die darin genannte Datei &quot;%1&quot; fehlt.</translation>
    </message>
    <message>
        <source>The library is as the disk is (%1 song files looked at).</source>
        <translation>Die Bibliothek entspricht dem Datenträger (%1 Musikdateien angesehen).</translation>
    </message>
    <message>
        <source>Library checked: %1 new, %2 moved, %3 changed, %4 missing.</source>
        <translation>Bibliothek geprüft: %1 neu, %2 verschoben, %3 geändert, %4 fehlen.</translation>
    </message>
    <message>
        <source>Checking the library</source>
        <translation>Bibliothek wird geprüft</translation>
    </message>
    <message>
        <source>Find moved songs: where else to look</source>
        <translation>Verschobene Titel finden: wo noch suchen</translation>
    </message>
    <message>
        <source>Looking for moved songs</source>
        <translation>Verschobene Titel werden gesucht</translation>
    </message>
    <message>
        <source>%1 moved songs were found again.</source>
        <translation>%1 verschobene Titel wurden wiedergefunden.</translation>
    </message>
    <message>
        <source>%1 songs are still missing. Take them out of the library? Undo brings them back.</source>
        <translation>%1 Titel fehlen weiterhin. Aus der Bibliothek entfernen? Rückgängig holt sie zurück.</translation>
    </message>
    <message>
        <source>Check library</source>
        <translation>Bibliothek prüfen</translation>
    </message>
    <message>
        <source>Music folders</source>
        <translation>Musikordner</translation>
    </message>
    <message>
        <source>Add a music folder</source>
        <translation>Musikordner hinzufügen</translation>
    </message>
    <message>
        <source>Remove the chosen music folder</source>
        <translation>Gewählten Musikordner entfernen</translation>
    </message>
    <message>
        <source>Find moved songs</source>
        <translation>Verschobene Titel finden</translation>
    </message>
    <message>
        <source>Back to the configuration</source>
        <translation>Zurück zur Konfiguration</translation>
    </message>
    <message>
        <source>A .zlb library keeps no music folders. Save the library as a Zarlo database (*.zdb) to have its folders followed.</source>
        <translation>Eine .zlb-Bibliothek speichert keine Musikordner. Speichern Sie die Bibliothek als Zarlo-Datenbank (*.zdb), damit ihren Ordnern gefolgt wird.</translation>
    </message>
    <message>
        <source>No music folders yet: the folders given to Add folder become music folders.</source>
        <translation>Noch keine Musikordner: Ordner, die mit „Ordner hinzufügen“ aufgenommen werden, werden zu Musikordnern.</translation>
    </message>
    <message>
        <source>New, changed, moved and deleted songs in these folders are found while Zarlo runs and at its start.</source>
        <translation>Neue, geänderte, verschobene und gelöschte Titel in diesen Ordnern werden gefunden, während Zarlo läuft, und beim Start.</translation>
    </message>
    <message>
        <source>Zarlo cannot watch all music folders: the system&apos;s limit of %1 watched folders (fs.inotify.max_user_watches) is reached. Changes are found at start and every 10 minutes instead. To raise the limit: sysctl fs.inotify.max_user_watches=524288 (as root; in /etc/sysctl.d to keep it).</source>
        <translation>Zarlo kann nicht alle Musikordner überwachen: Die Systemgrenze von %1 überwachten Ordnern (fs.inotify.max_user_watches) ist erreicht. Änderungen werden stattdessen beim Start und alle 10 Minuten gefunden. Grenze erhöhen: sysctl fs.inotify.max_user_watches=524288 (als root; in /etc/sysctl.d, damit es bleibt).</translation>
    </message>
    <message>
        <source>%1 lies on a file system that tells of no changes: it is looked at at start and every 10 minutes.</source>
        <translation>%1 liegt auf einem Dateisystem, das keine Änderungen meldet: Es wird beim Start und alle 10 Minuten durchgesehen.</translation>
    </message>
    <message>
        <source>With cover pictures</source>
        <translation>Mit Coverbildern</translation>
    </message>
    <message>
        <source>The library is as the disk is (1 song file looked at).</source>
        <translation>Die Bibliothek entspricht dem Datenträger (1 Musikdatei angesehen).</translation>
    </message>
    <message>
        <source>1 moved song was found again.</source>
        <translation>1 verschobener Titel wurde wiedergefunden.</translation>
    </message>
    <message>
        <source>1 song is still missing. Take it out of the library? Undo brings it back.</source>
        <translation>1 Titel fehlt weiterhin. Aus der Bibliothek entfernen? Rückgängig holt ihn zurück.</translation>
    </message>
    <message>
        <source>Use the desktop&apos;s player</source>
        <translation>Player des Desktops</translation>
    </message>
    <message>
        <source>Loudness: all songs measured</source>
        <translation>Lautheit: alle Lieder gemessen</translation>
    </message>
    <message>
        <source>Loudness: %1 songs to measure</source>
        <translation>Lautheit: %1 Lieder zu messen</translation>
    </message>
    <message>
        <source>Songs whose loudness is still to be measured: %1</source>
        <translation>Lieder, deren Lautheit noch zu messen ist: %1</translation>
    </message>
</context>
</TS>
