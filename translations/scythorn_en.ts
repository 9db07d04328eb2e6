<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>CommandLine</name>
    <message>
        <source>Zeigt diese Hilfe und endet.</source>
        <translation>Show this help and end.</translation>
    </message>
    <message>
        <source>Zeigt die Version und endet.</source>
        <translation>Show the version and end.</translation>
    </message>
    <message>
        <source>Listet die gespeicherten JOBs auf: Nummer, Name, Ordner, Schwelle in Stunden, &quot;protected&quot; oder &quot;open&quot; (ob ein Passwort den JOB schützt) und &quot;delete&quot; oder &quot;trash&quot; (ob er löscht oder in den Papierkorb verschiebt). Kein Passwort wird je gezeigt.</source>
        <translation>List the stored jobs: number, name, folder, threshold in hours, &quot;protected&quot; or &quot;open&quot; (whether a password guards the job), and &quot;delete&quot; or &quot;trash&quot; (whether it deletes or moves to the trash). No password is ever shown.</translation>
    </message>
    <message>
        <source>Zeigt, was jeder JOB jetzt löschen würde, und löscht und schreibt nichts. Kein Fenster, kein Master-Passwort.</source>
        <translation>Show what every job would delete now, deleting nothing and writing nothing. No window, no master password.</translation>
    </message>
    <message>
        <source>Führt jeden JOB sofort aus, ohne Countdown und ohne Fenster, wie es ein geplanter Lauf tut; für Aufgabenplaner und Skripte.</source>
        <translation>Run every job now, without the countdown and without a window, as a scheduled run does; for task schedulers and scripts.</translation>
    </message>
    <message>
        <source>Mit --run: eine Zusammenfassungszeile je JOB ausgeben.</source>
        <translation>With --run: print a summary line per job.</translation>
    </message>
    <message>
        <source>Zeigt das Fenster im Modus Manuell: kein Countdown und kein Lauf aller JOBs. Ist ein Master-Passwort gesetzt, wird es zuerst abgefragt; Abbrechen oder ein falsches Passwort beendet das Programm, ohne etwas auszuführen. Der Menüeintrag startet das Programm so; ein Start ohne Argument ist der des Aufgabenplaners (Countdown, dann jeder JOB).</source>
        <translation>Show the window in manual mode: no countdown and no run of every job. Where a master password is set it is asked for first; Cancel or a wrong password ends the program without running anything. The menu entry starts the program this way; a start without an argument is the scheduler&apos;s (countdown, then every job).</translation>
    </message>
    <message>
        <source>Mit --add-job, --edit-job: der JOB verschiebt seine alten Dateien in den Papierkorb, statt sie zu löschen.</source>
        <translation>With --add-job, --edit-job: the job moves its old files to the trash instead of deleting them.</translation>
    </message>
    <message>
        <source>Mit --edit-job: der JOB löscht seine alten Dateien wieder, statt sie in den Papierkorb zu verschieben.</source>
        <translation>With --edit-job: the job deletes its old files again instead of moving them to the trash.</translation>
    </message>
    <message>
        <source>Entfernt genau diese Dateien wieder.</source>
        <translation>Remove exactly those files again.</translation>
    </message>
    <message>
        <source>Löscht alte Dateien nach Regeln. Ohne Argument zeigt das Programm sein Fenster, zählt herunter und führt dann jeden JOB aus.</source>
        <translation>Deletes old files by rule. Without an argument the program shows its window, counts down and then runs every job.</translation>
    </message>
    <message>
        <source>Legt einen neuen JOB an (mit --name, --folder und --hours) und gibt seine Nummer aus.</source>
        <translation>Create a new job (with --name, --folder and --hours) and print its number.</translation>
    </message>
    <message>
        <source>Ändert den JOB in Jobs/JobN.svd; was nicht angegeben ist, bleibt.</source>
        <translation>Change the job in Jobs/JobN.svd; what is not given stays.</translation>
    </message>
    <message>
        <source>Mit --add-job, --edit-job: der Name des JOBs.</source>
        <translation>With --add-job, --edit-job: the job&apos;s name.</translation>
    </message>
    <message>
        <source>Mit --add-job, --edit-job: der Ordner, dessen alte Dateien der JOB löscht (ein absoluter Pfad).</source>
        <translation>With --add-job, --edit-job: the folder whose old files the job deletes (an absolute path).</translation>
    </message>
    <message>
        <source>Mit --add-job, --edit-job: die Schwelle, 1 bis 48 Stunden.</source>
        <translation>With --add-job, --edit-job: the threshold, 1 to 48 hours.</translation>
    </message>
    <message>
        <source>Mit --add-job, --edit-job: das neue Passwort des JOBs ist die erste Zeile von FILE (eine leere Zeile: keines).</source>
        <translation>With --add-job, --edit-job: the job&apos;s new password is the first line of FILE (an empty line: none).</translation>
    </message>
    <message>
        <source>Löscht den JOB in Jobs/JobN.svd (nur seine JOB-Datei).</source>
        <translation>Remove the job in Jobs/JobN.svd (its job file only).</translation>
    </message>
    <message>
        <source>Setzt den Countdown vor dem geplanten Lauf auf S Sekunden (1 bis 59).</source>
        <translation>Set the countdown before the scheduled run to S seconds (1 to 59).</translation>
    </message>
    <message>
        <source>Setzt die Sprache, de oder en; richtet das Programm hier ein, wenn es noch nicht eingerichtet ist.</source>
        <translation>Set the language, de or en; sets the program up here when it is not set up yet.</translation>
    </message>
    <message>
        <source>Schreibt jeden JOB und jede Einstellung als JOB-Datei (docs/fleet.md) in FILE oder auf die Standardausgabe, ohne Passwörter.</source>
        <translation>Write every job and option as a jobs file (docs/fleet.md) into FILE or to the standard output, without passwords.</translation>
    </message>
    <message>
        <source>Mit --export FILE: auch die Passwörter, in eine Datei, die nur ihr Besitzer lesen kann.</source>
        <translation>With --export FILE: the passwords too, into a file only its owner can read.</translation>
    </message>
    <message>
        <source>Macht die gespeicherten JOBs (nach ihren Namen) und Einstellungen gleich der JOB-Datei FILE und gibt eine Zeile je Änderung aus. Eine Datei mit einem Fehler wird ganz abgelehnt.</source>
        <translation>Make the stored jobs (matched by name) and options equal to the jobs file FILE, printing one line per change. A file with any error is refused whole.</translation>
    </message>
    <message>
        <source>Mit --import: nichts ausgeben.</source>
        <translation>With --import: print nothing.</translation>
    </message>
    <message>
        <source>Die Passwörter (das Master-Passwort, das eines geschützten JOBs), eines je Zeile, aus FILE; nie auf der Befehlszeile.</source>
        <translation>The passwords (the master password, a protected job&apos;s), one per line, from FILE; never on the command line.</translation>
    </message>
    <message>
        <source>Dasselbe von der Standardeingabe.</source>
        <translation>The same from the standard input.</translation>
    </message>
    <message>
        <source>Mit --dry-run, --run: nur der JOB in Jobs/JobN.svd. Gibt es ihn nicht, geschieht nichts (Status 2).</source>
        <translation>With --dry-run, --run: only the job in Jobs/JobN.svd. Where there is no such job, nothing is done (status 2).</translation>
    </message>
    <message>
        <source>Trägt dieses Programm in das Menü des Desktops ein, gestartet mit --manual: schreibt applications/scythorn.desktop, icons/hicolor/&lt;size&gt;/apps/scythorn.png und die Handbuchseite man/man1/scythorn.1 in $XDG_DATA_HOME (oder ~/.local/share). Berührt keinen JOB und keine Einstellung.</source>
        <translation>Put this program into the desktop&apos;s menu, started with --manual: writes applications/scythorn.desktop, icons/hicolor/&lt;size&gt;/apps/scythorn.png and the manual page man/man1/scythorn.1 in $XDG_DATA_HOME (or ~/.local/share). Touches no job or option.</translation>
    </message>
    <message>
        <source>Optionen</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Qt-Argumente</source>
        <translation>Qt&apos;s arguments</translation>
    </message>
    <message>
        <source>Ein Start mit Fenster (ohne Option oder mit --manual) nimmt auch die Standardargumente von Qt, mit einem Bindestrich: -style NAME, -stylesheet FILE, -reverse, -platform NAME, -display NAME, -geometry WxH+X+Y, -qwindowgeometry WxH+X+Y, -qwindowtitle TEXT, -session ID und weitere; jede andere Aktion lehnt sie ab.</source>
        <translation>A start with a window (no option, or --manual) also takes Qt&apos;s standard arguments, written with one dash: -style NAME, -stylesheet FILE, -reverse, -platform NAME, -display NAME, -geometry WxH+X+Y, -qwindowgeometry WxH+X+Y, -qwindowtitle TEXT, -session ID and the others; every other action refuses them.</translation>
    </message>
    <message>
        <source>Ausgabe</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Die Ausgabe von --list, --dry-run, --run --verbose und --import: eine Zeile je Eintrag, Felder durch ein TAB getrennt. In Namen und Ordnern steht ein Backslash als \\, ein TAB als \t, ein Zeilenvorschub als \n, ein Wagenrücklauf als \r und jedes andere Steuerzeichen oder Byte, das kein gültiges UTF-8 ist, als \xHH (zwei Hex-Ziffern in Kleinbuchstaben).</source>
        <translation>Output of --list, --dry-run, --run --verbose and --import: one line per item, fields separated by a TAB. In names and folders a backslash is written \\, a TAB \t, a line feed \n, a carriage return \r, and any other control byte or a byte that is not valid UTF-8 as \xHH (two lowercase hex digits).</translation>
    </message>
    <message>
        <source>Rückgabewerte</source>
        <translation>Exit status</translation>
    </message>
    <message>
        <source>alles ist geschehen (ein Probelauf: kein JOB würde übersprungen)</source>
        <translation>everything went (a dry run: no job would be skipped)</translation>
    </message>
    <message>
        <source>ein JOB wurde übersprungen oder eine Datei konnte nicht gelöscht werden; eine Datendatei konnte nicht geschrieben werden</source>
        <translation>a job was skipped or a file could not be deleted; a data file could not be written</translation>
    </message>
    <message>
        <source>noch nicht eingerichtet, ein falsches Argument, ein JOB, den es nicht gibt, oder eine abgelehnte Änderung (nichts wurde getan)</source>
        <translation>not set up yet, a bad argument, a job that does not exist, or a change refused (nothing was done)</translation>
    </message>
    <message>
        <source>eine andere Kopie des Programms läuft schon in diesem Ordner: nichts wurde getan</source>
        <translation>another copy of the program is already running in this folder: nothing was done</translation>
    </message>
    <message>
        <source>--run durch das Signal N beendet (SIGHUP 129, SIGINT 130, SIGTERM 143; Windows: 0xC000013A, Strg+C): die Datei in Arbeit wurde fertig behandelt, das Protokoll endet mit &quot;end status=interrupted&quot;</source>
        <translation>--run stopped by signal N (SIGHUP 129, SIGINT 130, SIGTERM 143; Windows: 0xC000013A, Ctrl+C): the file at hand was finished, the record ends &quot;end status=interrupted&quot;</translation>
    </message>
    <message>
        <source>Daten (neben dem Programm)</source>
        <translation>Data (beside the program)</translation>
    </message>
    <message>
        <source>die Einstellungen</source>
        <translation>the options</translation>
    </message>
    <message>
        <source>eine Datei je JOB</source>
        <translation>one file per job</translation>
    </message>
    <message>
        <source>das Protokoll der Läufe</source>
        <translation>the run record</translation>
    </message>
</context>
<context>
    <name>DataFiles</name>
    <message>
        <source>%1 ist ein symbolischer Link; das Programm schreibt nicht durch ihn hindurch.</source>
        <translation>%1 is a symbolic link; it is not written through.</translation>
    </message>
</context>
<context>
    <name>FirstRunDialog</name>
    <message>
        <source>Programmordner nicht beschreibbar.</source>
        <translation>Program folder not writable.</translation>
    </message>
    <message>
        <source>Das Programm kann seine Einstellungen nicht in seinem Ordner speichern:<byte value="xd"/>%1<byte value="xd"/>Bitte kopieren Sie es in einen Ordner, in dem Sie schreiben dürfen, und starten Sie es dort. Das Programm wird beendet.</source>
        <translation>The program cannot save its settings in its folder:<byte value="xd"/>%1<byte value="xd"/>Please copy it into a folder you may write to and start it there. The program ends now.</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>F1 öffnet diese Hilfe in jedem Fenster. Das Programm lässt sich auch von der Befehlszeile steuern, für Aufgabenplaner und Skripte:</source>
        <translation>F1 opens this help in every window. The program can also be driven from the command line, for task schedulers and scripts:</translation>
    </message>
    <message>
        <source>Scythorn – Hilfe</source>
        <translation>Scythorn – Help</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>HistoryDialog</name>
    <message>
        <source>Verlauf ...</source>
        <translation>History ...</translation>
    </message>
    <message>
        <source>Die letzten Läufe, der neueste zuerst. Ein Doppelklick zeigt die Dateien.</source>
        <translation>The recent runs, newest first. Double-click a run to see its files.</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Es wurde noch kein Lauf aufgezeichnet.</source>
        <translation>No run has been recorded yet.</translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>%1 (+%2 in den Papierkorb verschoben)</source>
        <translation>%1 (+%2 moved to trash)</translation>
    </message>
    <message>
        <source>in den Papierkorb verschoben</source>
        <translation>moved to trash</translation>
    </message>
    <message>
        <source>%1 JOBs</source>
        <translation>%1 jobs</translation>
    </message>
    <message>
        <source>nicht gelöscht</source>
        <translation>not deleted</translation>
    </message>
    <message>
        <source>vielleicht gelöscht</source>
        <translation>may have been deleted</translation>
    </message>
    <message>
        <source>%1 (+%2 vielleicht)</source>
        <translation>%1 (+%2 perhaps)</translation>
    </message>
    <message>
        <source> (unterbrochen)</source>
        <translation> (interrupted)</translation>
    </message>
    <message>
        <source> (abgebrochen)</source>
        <translation> (cut off)</translation>
    </message>
    <message>
        <source>Zeitpunkt / Datei</source>
        <translation>When / file</translation>
    </message>
    <message>
        <source>JOB</source>
        <translation>Job</translation>
    </message>
    <message>
        <source>Gelöscht</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>Freigegeben</source>
        <translation>Freed</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Failures</translation>
    </message>
    <message>
        <source>Übersprungen</source>
        <translation>Skipped</translation>
    </message>
    <message>
        <source>%1 übersprungen: %2</source>
        <translation>%1 skipped: %2</translation>
    </message>
    <message>
        <source>Zeitplan (Countdown)</source>
        <translation>Schedule (countdown)</translation>
    </message>
    <message>
        <source>Modus: Automatik</source>
        <translation>Modus: Automatic</translation>
    </message>
    <message>
        <source>Job durchführen</source>
        <translation>Job todo</translation>
    </message>
    <message>
        <source>Gestartet durch</source>
        <translation>Started by</translation>
    </message>
</context>
<context>
    <name>JobEditorDialog</name>
    <message>
        <source>Geben Sie hier die von Ihnen gewünschten Daten an, die zum löschen der gewünschten Daten führt. Wenn Sie möchten schützen Sie diese Angaben durch ein Passwort. Im Anschluß geben Sie im Taskmanager einfach einen neuen Auftrag ein. Das Programm startet dann automatisch den Löschvorgang mit Ihren Vorgaben.</source>
        <translation>Please give the informations for the order for the deletes in this part on. When you would like to protect this job, then give a password in the field. When the job allready then can you make a new task with the taskmanager in windows and then started this program automatically with your informations.</translation>
    </message>
    <message>
        <source>Ändern Sie hier die vorhanden Daten des gespeicherten Jobs. Bedenken Sie jedoch das jede Änderung zu eventuellen Fehlern führen kann. Vergessen Sie nicht, das wenn Sie diesen Job schützen wollen, das Sie hierfür ein Passwort angeben müssen. Falls Sie die Möglichkeit haben einen Test durchzuführen, empfehlen wir Ihnen dies zu tun. </source>
        <translation>Changing it here those available data of the storedJobs. Consider however each change to possible Errors to lead can. Do not forget, if you to these Job to protect want, which you must indicate for this a password. Case you the possibility have to accomplish, recommend a testto do we you this. </translation>
    </message>
    <message>
        <source>JOB-Bezeichnung:</source>
        <translation>Name of JOB:</translation>
    </message>
    <message>
        <source>Zielordner:</source>
        <translation>Folder of delete:</translation>
    </message>
    <message>
        <source>Dateien älter als ...</source>
        <translation>Files older then ...</translation>
    </message>
    <message>
        <source>Passwortvergabe:</source>
        <translation>Password activate</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Ändern</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source> 1 Stunde</source>
        <translation> 1 hour</translation>
    </message>
    <message>
        <source> %1 Stunden</source>
        <translation> %1 hours</translation>
    </message>
    <message>
        <source>Bezeichnung fehlt.</source>
        <translation>Missing designation. </translation>
    </message>
    <message>
        <source>Zum Speichern eines Jobs wird eine eindeutige Bezeichnung benötigt. <byte value="xd"/>Diese erleichtert eine spätere Zuordnung oder Bearbeitung.     </source>
        <translation>For save a job is needed a clear designation.     <byte value="xd"/>This facilitates a later allocation or treatment.     </translation>
    </message>
    <message>
        <source>Zielordner fehlt.</source>
        <translation>goal files is missing. </translation>
    </message>
    <message>
        <source>Es wurde kein Ordner angegeben in dem sich die zu löschenden  <byte value="xd"/>Dateien befinden. Bitte geben Sie diesen nun an.              </source>
        <translation>It is no folder indicated into itself those which can be deleted   <byte value="xd"/>Files find. Please you indicate to these now.                      </translation>
    </message>
    <message>
        <source>Achtung: Sicherheitsrisiko!</source>
        <translation>Note: Safety risk! </translation>
    </message>
    <message>
        <source>Möchten Sie diesen JOB wirklich ohne Passwort anlegen? Es besteht daraufhin die Gefahr das unbefugte Änderungen vornehmen können!</source>
        <translation>Would you like to really put on this JOB without password? It exists thereupon the danger unauthorized changes make can! </translation>
    </message>
    <message>
        <source>Möchten Sie einen weiteren JOB anlegen?</source>
        <translation>Would you like a further JOB to input on? </translation>
    </message>
    <message>
        <source>Bitte wählen Sie den Ordner aus, indem sich die zu löschenden Dateien befinden.</source>
        <translation>Please search the folder for the files to delete.</translation>
    </message>
    <message>
        <source>SYSTEMWARNUNG</source>
        <translation>SYSTEM WARNING</translation>
    </message>
    <message>
        <source>Der von Ihnen ausgewählte Ordner ist ein   <byte value="xd"/>Systemordner oder das Systemlaufwerk, <byte value="xd"/>bitte wählen Sie ein anderen Ordner aus.  </source>
        <translation>The selected folder by you is a System folder         <byte value="xd"/>or system drive, please you select another folder.</translation>
    </message>
    <message>
        <source>Ordner nicht verwendbar.</source>
        <translation>Folder not usable. </translation>
    </message>
    <message>
        <source>Der Pfad des ausgewählten Ordners enthält Zeichen, die nicht gespeichert werden  <byte value="xd"/>können. Bitte wählen Sie einen anderen Ordner aus.  </source>
        <translation>The path of the selected folder contains characters, which cannot be stored.  <byte value="xd"/>Please you select another folder.</translation>
    </message>
    <message>
        <source>Der Name des ausgewählten Ordners enthält ein Steuerzeichen oder endet mit einem  <byte value="xd"/>Leerzeichen und würde als anderer Ordner gespeichert. Bitte wählen Sie einen anderen Ordner aus.  </source>
        <translation>The name of the selected folder holds a control character or ends in a blank  <byte value="xd"/>and would be stored as another folder. Please select another folder.</translation>
    </message>
    <message>
        <source>In den Papierkorb</source>
        <translation>Move to trash</translation>
    </message>
    <message>
        <source>Die alten Dateien dieses Jobs werden in den Papierkorb verschoben statt gelöscht; von dort lassen sie sich wiederherstellen. Eine Datei, die nicht in den Papierkorb kann, bleibt, wo sie ist, und wird als Fehler gemeldet.</source>
        <translation>This job moves its old files to the trash instead of deleting them; they can be restored from there. A file that cannot go to the trash stays where it is and is reported as a failure.</translation>
    </message>
    <message>
        <source>Achtung: Home-Ordner!</source>
        <translation>Caution: home folder!</translation>
    </message>
    <message>
        <source>Der Zielordner %1 ist ein Home-Ordner. <byte value="xd"/>Dieser JOB würde darin jetzt %2 Datei(en) löschen. <byte value="xd"/>Möchten Sie ihn wirklich so speichern?</source>
        <translation>The target folder %1 is a home folder. <byte value="xd"/>This JOB would now delete %2 file(s) in it. <byte value="xd"/>Do you really want to save it like this?</translation>
    </message>
</context>
<context>
    <name>JobList</name>
    <message>
        <source>; in den Papierkorb</source>
        <translation>; to trash</translation>
    </message>
    <message>
        <source> Stunde</source>
        <translation> hour</translation>
    </message>
    <message>
        <source> Stunden</source>
        <translation> hours</translation>
    </message>
    <message>
        <source>; Geschützt</source>
        <translation>; Safety</translation>
    </message>
    <message>
        <source>; ungeschützt</source>
        <translation>; unsafety</translation>
    </message>
    <message>
        <source>Diese Datei wird nie gelesen: ihr Name ist kein gültiger Text.</source>
        <translation>This file is never read: its name is not valid text.</translation>
    </message>
    <message>
        <source>Diese JOB-Datei wird nie gelesen: sie ist ein symbolischer Link.</source>
        <translation>This job file is never read: it is a symbolic link.</translation>
    </message>
    <message>
        <source>Diese JOB-Datei wird nie gelesen: sie ist keine gewöhnliche Datei (ein Ordner, versteckt oder schreibgeschützt).</source>
        <translation>This job file is never read: it is not an ordinary file (a folder, hidden or read-only).</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Dieses Tool ermöglicht es Ihnen mit einem von Ihnen angelegten sogenannten Job Daten mit bestimmten Bedingungen löschen zu lassen. Mit dem Windowseigenen Taskmanager können Sie dann in den von Ihnen eingestellen Zeitraum automatisch abarbeiten lassen.</source>
        <translation>This tool give you the chance to make jobs with the data from you to delete the wishes files. With the Windows-Taskmanager can you startet this tool automatically at the time what you want.</translation>
    </message>
    <message>
        <source>Neuen Job erstellen</source>
        <translation>New Job</translation>
    </message>
    <message>
        <source>Job bearbeiten</source>
        <translation>Job working</translation>
    </message>
    <message>
        <source>Job löschen</source>
        <translation>Job delete</translation>
    </message>
    <message>
        <source>Job durchführen</source>
        <translation>Job todo</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Setup</translation>
    </message>
    <message>
        <source>Modus: Manuell </source>
        <translation>Modus: Manuell </translation>
    </message>
    <message>
        <source>Modus: Automatik</source>
        <translation>Modus: Automatic</translation>
    </message>
    <message>
        <source>Der JOB nennt keinen Zielordner.</source>
        <translation>The job names no target folder.</translation>
    </message>
    <message>
        <source>Der Zielordner ist kein vollständiger Pfad.</source>
        <translation>The target folder is not a full path.</translation>
    </message>
    <message>
        <source>Der Zielordner ist ein geschützter Ordner.</source>
        <translation>The target folder is a protected folder.</translation>
    </message>
    <message>
        <source>Der Zielordner existiert nicht.</source>
        <translation>The target folder does not exist.</translation>
    </message>
    <message>
        <source>Der Zielordner kann nicht gelesen werden.</source>
        <translation>The target folder cannot be read.</translation>
    </message>
    <message>
        <source>Der JOB hat keine gültige Stundenzahl.</source>
        <translation>The job has no valid number of hours.</translation>
    </message>
    <message>
        <source>Der Weg zum Zielordner führt über einen Ordner eines anderen Benutzers.</source>
        <translation>The path to the target folder passes through another user&apos;s folder.</translation>
    </message>
    <message>
        <source>JOB Erfolgreich beendet.</source>
        <translation>JOB has been finished.</translation>
    </message>
    <message>
        <source>Der von Ihnen ausgewählte JOB wurde <byte value="xd"/>erfolgreich durchgeführt.           </source>
        <translation>The job you are select, has been finished. <byte value="xd"/> </translation>
    </message>
    <message>
        <source>%1 Datei(en) konnte(n) nicht gelöscht werden.</source>
        <translation>%1 file(s) could not be deleted.</translation>
    </message>
    <message>
        <source>JOB nicht vollständig durchgeführt.</source>
        <translation>Job not completely done.</translation>
    </message>
    <message>
        <source>Der von Ihnen ausgewählte JOB wurde nicht vollständig durchgeführt.</source>
        <translation>The job you selected has not been completely done.</translation>
    </message>
    <message>
        <source>Wollen Sie den markierten JOB wirklich löschen?</source>
        <translation>Do you want to really delete the marked JOB?</translation>
    </message>
    <message>
        <source>Sicherheitsabfrage</source>
        <translation>Safety question</translation>
    </message>
    <message>
        <source>Fehler beim Löschen.</source>
        <translation>Error while deleting.</translation>
    </message>
    <message>
        <source>Der JOB konnte nicht gelöscht werden:</source>
        <translation>The job could not be deleted:</translation>
    </message>
    <message>
        <source>1 Datei (%1) gelöscht.</source>
        <translation>1 file (%1) deleted.</translation>
    </message>
    <message>
        <source>%1 Dateien (%2) gelöscht.</source>
        <translation>%1 files (%2) deleted.</translation>
    </message>
    <message>
        <source>Führt jetzt jeden JOB aus und beendet danach das Programm.</source>
        <translation>Runs every job now and then ends the program.</translation>
    </message>
    <message>
        <source>Das Passwort schützt das Bearbeiten und Löschen dieses JOBs, nicht seine Ausführung.</source>
        <translation>The password guards editing and deleting this job, not running it.</translation>
    </message>
    <message>
        <source>Die JOB-Datei ist beschädigt oder kann nicht gelesen werden.</source>
        <translation>The job file is damaged or cannot be read.</translation>
    </message>
    <message>
        <source>1 Datei (%1) in den Papierkorb verschoben.</source>
        <translation>1 file (%1) moved to trash.</translation>
    </message>
    <message>
        <source>%1 Dateien (%2) in den Papierkorb verschoben.</source>
        <translation>%1 files (%2) moved to trash.</translation>
    </message>
    <message>
        <source>Altes, nach Regel</source>
        <translation>Old files, by rule</translation>
    </message>
    <message>
        <source>Der letzte unbeaufsichtigte Lauf (%1) war nicht vollständig:</source>
        <translation>The last unattended run (%1) was not complete:</translation>
    </message>
    <message>
        <source>Den Verlauf jetzt anzeigen?</source>
        <translation>Show the history now?</translation>
    </message>
    <message>
        <source>Letzter Lauf nicht vollständig</source>
        <translation>Last run not complete</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>Hier können Sie das Programm nach Ihren Bedürfnissen einstellen. Stellen Sie hier die Sprache ein, und geben Sie dem Automatik-Modus Ihre Zeit vor, in der Sie die Möglichkeit haben auf den Manuellen Modus zu zugreifen. Sie können den Manuellen Modus durch Eingabe eines Master-Passwortes schützen. </source>
        <translation>Here you can setup the program after your needs. Places you here the language, and give you to the mechanism mode your time,in that you the possibility have to access the manual mode. They can the manual mode by input of a master password protect. </translation>
    </message>
    <message>
        <source>Sprache: </source>
        <translation>Language: </translation>
    </message>
    <message>
        <source>Wartezeit für Manuellen Modus: </source>
        <translation>Wait for Time of manuely Modus: </translation>
    </message>
    <message>
        <source>Master-Passwort (empfohlen): </source>
        <translation>Master-Password (recommended): </translation>
    </message>
    <message>
        <source>ACHTUNG! Kein Passwort erlaubt jedem Benutzer Zugriff!</source>
        <translation>NOTE! No Password allowed all user access!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source> Sekunde</source>
        <translation> Second</translation>
    </message>
    <message>
        <source> Sekunden</source>
        <translation> Seconds</translation>
    </message>
    <message>
        <source>Möchten Sie das Programm wirklich ohne Passwortschutz starten?</source>
        <translation>Would you like really start the program without password protection? </translation>
    </message>
    <message>
        <source>Achtung: Sicherheitsrisiko!</source>
        <translation>Note: Safety risk!</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>Geben Sie hier das für diesen Job hinterlegte Passwort ein. Sollten Sie das Passwort vergessen haben, wenden Sie sich an %1.</source>
        <translation>Giving it here the password deposited for this job. You should have forgotten the password, turn itself to %1.</translation>
    </message>
    <message>
        <source>Geben Sie das Programm-Passwort ein um vollen Zugriff auf das Programm und dessen Funktionen zu erhalten. Sollten Sie das Passwort vergessen haben, wenden Sie sich an %1.</source>
        <translation>Giving it the program password around full access to the programand received all functions. If you should have forgotten the password, turn itself at %1.</translation>
    </message>
    <message>
        <source>Passwort: </source>
        <translation>Password: </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Zugriff verweigert. Passworteingabe ist nicht <byte value="xd"/>identisch mit dem hinterlegten Passwort.     </source>
        <translation>Access denied. Password input is not <byte value="xd"/>identically to the deposited password.     </translation>
    </message>
    <message>
        <source>Zugriff verweigert.</source>
        <translation>Access denied. </translation>
    </message>
</context>
<context>
    <name>PasswordRepeat</name>
    <message>
        <source>Bitte geben Sie das neue Passwort zur Bestätigung noch einmal ein.</source>
        <translation>Please type the new password once more to confirm it.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Passwörter verschieden.</source>
        <translation>Passwords differ.</translation>
    </message>
    <message>
        <source>Die beiden Eingaben stimmen nicht überein. <byte value="xd"/>Das Passwort wurde nicht gespeichert.     </source>
        <translation>The two entries do not match. <byte value="xd"/>The password was not stored.     </translation>
    </message>
</context>
<context>
    <name>PreviewDialog</name>
    <message>
        <source>Diese Dateien würde der JOB jetzt löschen. Die Vorschau selbst löscht nichts.</source>
        <translation>The job would delete these files now. The preview itself deletes nothing.</translation>
    </message>
    <message>
        <source>Diese Dateien würde der JOB jetzt in den Papierkorb verschieben. Die Vorschau selbst verschiebt nichts.</source>
        <translation>The job would move these files to the trash now. The preview itself moves nothing.</translation>
    </message>
    <message>
        <source>Zielordner: %1</source>
        <translation>Target folder: %1</translation>
    </message>
    <message>
        <source>Dateien älter als 1 Stunde</source>
        <translation>Files older than 1 hour</translation>
    </message>
    <message>
        <source>Dateien älter als %1 Stunden</source>
        <translation>Files older than %1 hours</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Letzte Änderung</source>
        <translation>Last change</translation>
    </message>
    <message>
        <source>Alter (Stunden)</source>
        <translation>Age (hours)</translation>
    </message>
    <message>
        <source>Größe</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>1 Datei mit %1 würde in den Papierkorb verschoben.</source>
        <translation>1 file of %1 would be moved to the trash.</translation>
    </message>
    <message>
        <source>%1 Dateien mit zusammen %2 würden in den Papierkorb verschoben.</source>
        <translation>%1 files of %2 in all would be moved to the trash.</translation>
    </message>
    <message>
        <source>1 Datei mit %1 würde gelöscht.</source>
        <translation>1 file of %1 would be deleted.</translation>
    </message>
    <message>
        <source>%1 Dateien mit zusammen %2 würden gelöscht.</source>
        <translation>%1 files of %2 in all would be deleted.</translation>
    </message>
    <message>
        <source>Im Zielordner bleibt sonst nichts.</source>
        <translation>Nothing else stays in the target folder.</translation>
    </message>
    <message>
        <source>Es bleibt 1 Eintrag: </source>
        <translation>1 entry stays: </translation>
    </message>
    <message>
        <source>Es bleiben %1 Einträge: </source>
        <translation>%1 entries stay: </translation>
    </message>
    <message>
        <source>%1 nicht älter als 1 Stunde</source>
        <translation>%1 not older than 1 hour</translation>
    </message>
    <message>
        <source>%1 nicht älter als %2 Stunden</source>
        <translation>%1 not older than %2 hours</translation>
    </message>
    <message>
        <source>%1 nie berührt (versteckt, schreibgeschützt, Verknüpfungen, Unterordner)</source>
        <translation>%1 never touched (hidden, read-only, links, sub-folders)</translation>
    </message>
    <message>
        <source>%1 nicht lesbar</source>
        <translation>%1 unreadable</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Vorschau ...</source>
        <translation>Preview ...</translation>
    </message>
    <message>
        <source>JOB-Vorschau</source>
        <translation>Job preview</translation>
    </message>
    <message>
        <source>Der Zielordner ist leer.<byte value="xd"/>Der JOB würde jetzt nichts löschen.</source>
        <translation>The target folder is empty.<byte value="xd"/>The job would delete nothing now.</translation>
    </message>
    <message>
        <source>Der JOB würde jetzt keine Datei löschen.<byte value="xd"/>%1</source>
        <translation>The job would delete no file now.<byte value="xd"/>%1</translation>
    </message>
    <message>
        <source>Der JOB nennt keinen Zielordner.<byte value="xd"/>Es würde nichts gelöscht.</source>
        <translation>The job names no target folder.<byte value="xd"/>Nothing would be deleted.</translation>
    </message>
    <message>
        <source>Der Zielordner ist kein vollständiger Pfad:<byte value="xd"/>%1<byte value="xd"/>Es würde nichts gelöscht.</source>
        <translation>The target folder is not a full path:<byte value="xd"/>%1<byte value="xd"/>Nothing would be deleted.</translation>
    </message>
    <message>
        <source>Der Zielordner ist ein geschützter Ordner:<byte value="xd"/>%1<byte value="xd"/>Ein JOB löscht dort nie etwas.</source>
        <translation>The target folder is a protected folder:<byte value="xd"/>%1<byte value="xd"/>A job never deletes anything there.</translation>
    </message>
    <message>
        <source>Der Zielordner existiert nicht:<byte value="xd"/>%1<byte value="xd"/>Es würde nichts gelöscht.</source>
        <translation>The target folder does not exist:<byte value="xd"/>%1<byte value="xd"/>Nothing would be deleted.</translation>
    </message>
    <message>
        <source>Der Zielordner kann nicht gelesen werden:<byte value="xd"/>%1<byte value="xd"/>Es würde nichts gelöscht.</source>
        <translation>The target folder cannot be read:<byte value="xd"/>%1<byte value="xd"/>Nothing would be deleted.</translation>
    </message>
    <message>
        <source>Der JOB hat keine gültige Stundenzahl.<byte value="xd"/>Es würde nichts gelöscht.</source>
        <translation>The job has no valid number of hours.<byte value="xd"/>Nothing would be deleted.</translation>
    </message>
    <message>
        <source>Der Weg zum Zielordner führt über einen Ordner eines anderen Benutzers:<byte value="xd"/>%1<byte value="xd"/>Es würde nichts gelöscht.</source>
        <translation>The path to the target folder passes through another user&apos;s folder:<byte value="xd"/>%1<byte value="xd"/>Nothing would be deleted.</translation>
    </message>
    <message>
        <source>dd.MM.yyyy HH:mm:ss</source>
        <translation>yyyy-MM-dd HH:mm:ss</translation>
    </message>
    <message>
        <source>1 Byte</source>
        <translation>1 byte</translation>
    </message>
    <message>
        <source>%1 Byte</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>Der Link führt zu: %1</source>
        <translation>The link leads to: %1</translation>
    </message>
</context>
<context>
    <name>RunProblems</name>
    <message>
        <source>Der JOB nennt keinen Zielordner.</source>
        <translation>The job names no target folder.</translation>
    </message>
    <message>
        <source>Der Zielordner ist kein vollständiger Pfad.</source>
        <translation>The target folder is not a full path.</translation>
    </message>
    <message>
        <source>Der Zielordner ist ein geschützter Ordner.</source>
        <translation>The target folder is a protected folder.</translation>
    </message>
    <message>
        <source>Der Zielordner existiert nicht.</source>
        <translation>The target folder does not exist.</translation>
    </message>
    <message>
        <source>Der Zielordner kann nicht gelesen werden.</source>
        <translation>The target folder cannot be read.</translation>
    </message>
    <message>
        <source>Der JOB hat keine gültige Stundenzahl.</source>
        <translation>The job has no valid number of hours.</translation>
    </message>
    <message>
        <source>Der Weg zum Zielordner führt über einen Ordner eines anderen Benutzers.</source>
        <translation>The path to the target folder passes through another user&apos;s folder.</translation>
    </message>
    <message>
        <source>Die JOB-Datei ist beschädigt oder kann nicht gelesen werden.</source>
        <translation>The job file is damaged or cannot be read.</translation>
    </message>
    <message>
        <source>1 JOB übersprungen</source>
        <translation>1 job skipped</translation>
    </message>
    <message>
        <source>%1 JOBs übersprungen</source>
        <translation>%1 jobs skipped</translation>
    </message>
    <message>
        <source>1 Datei nicht gelöscht</source>
        <translation>1 file not deleted</translation>
    </message>
    <message>
        <source>%1 Dateien nicht gelöscht</source>
        <translation>%1 files not deleted</translation>
    </message>
    <message>
        <source>Scythorn: Lauf nicht vollständig</source>
        <translation>Scythorn: run not complete</translation>
    </message>
    <message>
        <source>Der Verlauf zeigt alles: Scythorn im Modus Manuell öffnen.</source>
        <translation>The history shows everything: open Scythorn in manual mode.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Der Programmordner &quot;%1&quot; kann nicht verwendet werden: Er ist unter diesem Namen nicht zu finden oder nicht zugänglich. Wenn sein Name hier kein gültiger Text ist, verschieben Sie das Programm in einen Ordner mit einem einfachen Namen.</source>
        <translation>The program&apos;s folder &quot;%1&quot; cannot be used: not found under that name or not accessible. If its name is not valid text here, move the program to a folder with a plain name.</translation>
    </message>
    <message>
        <source>Die Einstellungsdatei %1 ist größer als jede Datendatei (64 KiB) und damit beschädigt. Löschen Sie sie und starten Sie das Programm auf einem Desktop, um die Einstellungen neu zu wählen.</source>
        <translation>The options file %1 is larger than any data file (64 KiB), damaged. Delete it and start the program on a desktop to choose the options again.</translation>
    </message>
    <message>
        <source>Der JOB-Ordner %1 kann nicht gelesen werden; kein JOB kann ausgeführt werden.</source>
        <translation>The job folder %1 cannot be read; no job can run.</translation>
    </message>
    <message>
        <source>Die Sperrdatei %1 kann weder angelegt noch geprüft werden; vielleicht läuft schon eine andere Kopie des Programms. Es wurde nichts getan.</source>
        <translation>The lock file %1 can be neither created nor checked; another copy of the program may be running. Nothing was done.</translation>
    </message>
</context>
</TS>
