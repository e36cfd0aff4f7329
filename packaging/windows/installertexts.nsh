; The installer's and the uninstaller's own texts; NSIS brings those of its standard pages.
; The program's name and the guide's title are the catalogues' words.

LangString SectionProgram ${LANG_ENGLISH} "Program"
LangString SectionProgram ${LANG_ITALIAN} "Programma"
LangString SectionProgram ${LANG_GERMAN} "Programm"

LangString SectionProgramText ${LANG_ENGLISH} "The window and the command line, their translations, the user guide and the Start-menu entries."
LangString SectionProgramText ${LANG_ITALIAN} "La finestra e la riga di comando, le loro traduzioni, la guida utente e le voci del menu Start."
LangString SectionProgramText ${LANG_GERMAN} "Das Fenster und die Befehlszeile, ihre Übersetzungen, das Benutzerhandbuch und die Einträge im Startmenü."

LangString SectionDesktop ${LANG_ENGLISH} "Desktop shortcut"
LangString SectionDesktop ${LANG_ITALIAN} "Collegamento sul desktop"
LangString SectionDesktop ${LANG_GERMAN} "Desktop-Verknüpfung"

LangString SectionDesktopText ${LANG_ENGLISH} "A shortcut to the program on the desktop."
LangString SectionDesktopText ${LANG_ITALIAN} "Un collegamento al programma sul desktop."
LangString SectionDesktopText ${LANG_GERMAN} "Eine Verknüpfung zum Programm auf dem Desktop."

LangString SectionSettings ${LANG_ENGLISH} "Settings"
LangString SectionSettings ${LANG_ITALIAN} "Impostazioni"
LangString SectionSettings ${LANG_GERMAN} "Einstellungen"

LangString UnSectionProgramText ${LANG_ENGLISH} "The programs, their translations, the user guide, the Start-menu entries and the desktop shortcut."
LangString UnSectionProgramText ${LANG_ITALIAN} "I programmi, le loro traduzioni, la guida utente, le voci del menu Start e il collegamento sul desktop."
LangString UnSectionProgramText ${LANG_GERMAN} "Die Programme, ihre Übersetzungen, das Benutzerhandbuch, die Einträge im Startmenü und die Verknüpfung auf dem Desktop."

LangString UnSectionSettingsText ${LANG_ENGLISH} "The settings file varnocfg.ini (language, port) and the ports folder. Leave it unticked to keep them for a later installation."
LangString UnSectionSettingsText ${LANG_ITALIAN} "Il file delle impostazioni varnocfg.ini (lingua, porta) e la cartella ports. Lasciarlo senza segno di spunta per conservarli per un'installazione successiva."
LangString UnSectionSettingsText ${LANG_GERMAN} "Die Einstellungsdatei varnocfg.ini (Sprache, Anschluss) und der Ordner ports. Ohne Häkchen bleiben sie für eine spätere Installation erhalten."

LangString ProgramDescription ${LANG_ENGLISH} "VARNO configuration utility"
LangString ProgramDescription ${LANG_ITALIAN} "Utility di configurazione VARNO"
LangString ProgramDescription ${LANG_GERMAN} "VARNO-Konfigurationsprogramm"

LangString GuideShortcut ${LANG_ENGLISH} "User guide"
LangString GuideShortcut ${LANG_ITALIAN} "Guida utente"
LangString GuideShortcut ${LANG_GERMAN} "Benutzerhandbuch"

LangString GuideFile ${LANG_ENGLISH} "varnocfg-guide-en.html"
LangString GuideFile ${LANG_ITALIAN} "varnocfg-guide-it.html"
LangString GuideFile ${LANG_GERMAN} "varnocfg-guide-de.html"

LangString RunProgram ${LANG_ENGLISH} "Start varnocfg now"
LangString RunProgram ${LANG_ITALIAN} "Avvia subito varnocfg"
LangString RunProgram ${LANG_GERMAN} "varnocfg jetzt starten"

LangString OpenGuide ${LANG_ENGLISH} "Open the user guide"
LangString OpenGuide ${LANG_ITALIAN} "Apri la guida utente"
LangString OpenGuide ${LANG_GERMAN} "Benutzerhandbuch öffnen"

LangString ProgramRunning ${LANG_ENGLISH} "varnocfg is running from $INSTDIR. Close its window and any command line that uses it, then click Retry."
LangString ProgramRunning ${LANG_ITALIAN} "varnocfg è in esecuzione da $INSTDIR. Chiudere la sua finestra e ogni riga di comando che lo usa, poi fare clic su Riprova."
LangString ProgramRunning ${LANG_GERMAN} "varnocfg läuft aus $INSTDIR. Schließen Sie sein Fenster und jede Befehlszeile, die es verwendet, und klicken Sie dann auf Wiederholen."

LangString NothingChanged ${LANG_ENGLISH} "varnocfg is running: nothing was changed."
LangString NothingChanged ${LANG_ITALIAN} "varnocfg è in esecuzione: non è stato modificato nulla."
LangString NothingChanged ${LANG_GERMAN} "varnocfg läuft: es wurde nichts geändert."

LangString RemovingEarlier ${LANG_ENGLISH} "Removing the earlier version (the settings stay)..."
LangString RemovingEarlier ${LANG_ITALIAN} "Rimozione della versione precedente (le impostazioni restano)..."
LangString RemovingEarlier ${LANG_GERMAN} "Die frühere Version wird entfernt (die Einstellungen bleiben)..."

LangString EarlierNotRemoved ${LANG_ENGLISH} "The earlier version in $INSTDIR could not be removed. Close varnocfg and run the setup again."
LangString EarlierNotRemoved ${LANG_ITALIAN} "Non è stato possibile rimuovere la versione precedente in $INSTDIR. Chiudere varnocfg ed eseguire di nuovo l'installazione."
LangString EarlierNotRemoved ${LANG_GERMAN} "Die frühere Version in $INSTDIR konnte nicht entfernt werden. Schließen Sie varnocfg und starten Sie die Installation erneut."
