; The Windows installer. It installs for the user who runs it, without administrator rights,
; into %LOCALAPPDATA%\Programs\varnocfg: a folder its user can write, so the settings file and
; the ports folder stay beside the programs as in the portable copy.
; packaging/windows/buildinstaller.sh defines VERSION, PUBLISHER, ICON, WELCOME (the picture
; of the first and last pages), STAGE (the portable folder the zip is made of), FILES (the
; lists of its files, made from STAGE) and OUTFILE.
; A 64-bit installer for 64-bit programs: 32-bit Windows refuses to start it at all, and it
; runs where the programs can (also under a Wine without 32-bit support).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define APP varnocfg
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define UNINSTALLER "uninstall.exe"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
; The name at the end makes the folder dialog add it to any folder chosen, so the uninstaller
; never empties a folder that holds more than this program.
InstallDir "$LOCALAPPDATA\Programs\${APP}"
; An upgrade goes where the earlier version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${APP} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WELCOME}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\varnocfg.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(RunProgram)"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\guide\$(GuideFile)"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(OpenGuide)"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
; The MIT licence and those of what the programs have linked in (wxWidgets, nlohmann-json).
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the one for a system language that is not among them.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Italian"
!insertmacro MUI_LANGUAGE "German"
!include "installertexts.nsh"
!include "${FILES}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${APP}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${APP} ${VERSION} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${PUBLISHER}"

; A program that runs keeps its file: Windows refuses to open it for writing. Asked before
; anything is removed, so that an installation is never left half replaced. Silent, the
; answer is Cancel and the run ends with exit code 2.
!macro RefuseWhileRunningFile FILE
  ${Do}
    ${IfNot} ${FileExists} "${FILE}"
      ${Break}
    ${EndIf}
    ClearErrors
    FileOpen $0 "${FILE}" a
    ${IfNot} ${Errors}
      FileClose $0
      ${Break}
    ${EndIf}
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramRunning)" /SD IDCANCEL IDCANCEL`
      DetailPrint "$(NothingChanged)"
      Abort
    ${EndIf}
  ${Loop}
!macroend
!macro RefuseWhileRunning UN
Function ${UN}RefuseWhileRunning
  Push $0
  !insertmacro RefuseWhileRunningFile "$INSTDIR\varnocfg.exe"
  !insertmacro RefuseWhileRunningFile "$INSTDIR\varnocfg-cli.exe"
  Pop $0
FunctionEnd
!macroend
!insertmacro RefuseWhileRunning ""
!insertmacro RefuseWhileRunning "un."

Section "$(SectionProgram)" SecProgram
  SectionIn RO
  Call RefuseWhileRunning
  ; An earlier version's own uninstaller knows what it installed. Run silent and in place
  ; (_?=), it removes exactly that and keeps the settings file and the ports folder; then
  ; nothing of the earlier version (a catalogue or a page this one no longer has) stays.
  ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    DetailPrint "$(RemovingEarlier)"
    ExecWait '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR' $0
    ${If} $0 <> 0
      MessageBox MB_OK|MB_ICONSTOP "$(EarlierNotRemoved)" /SD IDOK
      Abort
    ${EndIf}
    Delete "$INSTDIR\${UNINSTALLER}"
  ${EndIf}

  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateDirectory "$SMPROGRAMS\${APP}"
  CreateShortcut "$SMPROGRAMS\${APP}\${APP}.lnk" "$INSTDIR\varnocfg.exe" "" \
    "$INSTDIR\varnocfg.exe" 0 SW_SHOWNORMAL "" "$(ProgramDescription)"
  CreateShortcut "$SMPROGRAMS\${APP}\$(GuideShortcut).lnk" "$INSTDIR\guide\$(GuideFile)"

  ; The entry of "Apps & features" (and of "Programs and Features" before Windows 10).
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\varnocfg.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "$(SectionDesktop)" SecDesktop
  CreateShortcut "$DESKTOP\${APP}.lnk" "$INSTDIR\varnocfg.exe" "" \
    "$INSTDIR\varnocfg.exe" 0 SW_SHOWNORMAL "" "$(ProgramDescription)"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "$(SectionProgramText)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "$(SectionDesktopText)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "un.$(SectionProgram)" UnSecProgram
  SectionIn RO
  Call un.RefuseWhileRunning
  !insertmacro RemoveFiles
  Delete "$INSTDIR\${UNINSTALLER}"
  Delete "$DESKTOP\${APP}.lnk"
  ; The Start-menu folder is the installer's own; its guide link carries the name of the
  ; language it was installed in.
  RMDir /r "$SMPROGRAMS\${APP}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.$(SectionSettings)" UnSecSettings
  Delete "$INSTDIR\varnocfg.ini"
  RMDir /r "$INSTDIR\ports"
SectionEnd

; Last: the folder goes only when nothing is left in it (the kept settings, files of the
; user's own such as record files).
Section "-un.Folder"
  RMDir "$INSTDIR"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecProgram} "$(UnSectionProgramText)"
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecSettings} "$(UnSectionSettingsText)"
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

; After the sections: they are named by their numbers, known once they are defined.
Function .onInit
  ; An upgrade keeps the desktop shortcut of the earlier version.
  ${If} ${FileExists} "$DESKTOP\${APP}.lnk"
    SectionSetFlags ${SecDesktop} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

; /REMOVESETTINGS removes the settings file and the ports folder in a silent uninstall too.
Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${UnSecSettings} ${SF_SELECTED}
  ${EndIf}
FunctionEnd
