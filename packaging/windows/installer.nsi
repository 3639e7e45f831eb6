; The installer of 星衡仪 for 64-bit Windows (packaging/windows/package.cmake
; builds it with makensis). Defines given on the command line:
;   VERSION     1.2.0               PRODUCT_NAME  T1.2星衡仪
;   PUBLISHER   the maker           COPYRIGHT     the copyright line
;   EXE         the program         LICENSE       the licence texts (UTF-8)
;   ICON        the window's icon   OUTFILE       the installer to write
Unicode true
; The 64-bit stub: the 32-bit one does nothing at all under a 64-bit-only
; Windows layer and still ends with exit code 0. A 32-bit Windows refuses to
; start a 64-bit installer itself ("This app can't run on your PC"), before
; any of this script runs, and the program it would install is 64-bit only.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define APP_NAME "星衡仪"
!define APP_FOLDER "Xinghengyi"
!define WINDOW_CLASS "XinghengyiWindow"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_FOLDER}"

Name "${APP_NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP_FOLDER}"
BrandingText "${PUBLISHER}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=0 "FileDescription" "${APP_NAME} ${VERSION} 安装程序"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\xinghengyi.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one shown where the system's is neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString SectionProgram ${LANG_ENGLISH} "${APP_NAME} (required)"
LangString SectionProgram ${LANG_SIMPCHINESE} "${APP_NAME}（必需）"
LangString SectionDesktop ${LANG_ENGLISH} "Desktop shortcut"
LangString SectionDesktop ${LANG_SIMPCHINESE} "桌面快捷方式"
LangString Running ${LANG_ENGLISH} "${APP_NAME} is running. Click OK to close it and go on, or Cancel to stop."
LangString Running ${LANG_SIMPCHINESE} "${APP_NAME}正在运行。点击“确定”关闭它并继续，点击“取消”退出。"
LangString StillRunning ${LANG_ENGLISH} "${APP_NAME} could not be closed. Close it and try again."
LangString StillRunning ${LANG_SIMPCHINESE} "无法关闭${APP_NAME}。请先关闭它，然后重试。"

; Closes a running 星衡仪 after asking (in silent mode without asking), so
; that no file is replaced or removed while the program has it open; stops
; the whole run when the user says no or the program stays.
!macro CLOSE_RUNNING un
Function ${un}CloseRunning
  FindWindow $0 "${WINDOW_CLASS}"
  ${If} $0 = 0
    Return
  ${EndIf}
  MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION "$(Running)" /SD IDOK IDOK close
  Abort
close:
  StrCpy $1 0
  ${DoWhile} $0 <> 0
    ${If} $1 >= 50
      MessageBox MB_OK|MB_ICONSTOP "$(StillRunning)" /SD IDOK
      Abort
    ${EndIf}
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=2000
    Sleep 100
    IntOp $1 $1 + 1
    FindWindow $0 "${WINDOW_CLASS}"
  ${Loop}
  ; the window is gone; give the process a moment to end and let go of its file
  Sleep 500
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING ""
!insertmacro CLOSE_RUNNING "un."

Function .onInit
  SetRegView 64
  ; An earlier install keeps its folder.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "$(SectionProgram)" SectionProgram
  SectionIn RO
  Call CloseRunning
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  ; Over an earlier version the same names are written again; an upgrade
  ; therefore needs no uninstall first.
  File "/oname=xinghengyi.exe" "${EXE}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\xinghengyi.exe" "" \
                 "$INSTDIR\xinghengyi.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\xinghengyi.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "$(SectionDesktop)" SectionDesktop
  SetShellVarContext all
  CreateShortcut "$DESKTOP\${APP_NAME}.lnk" "$INSTDIR\xinghengyi.exe" "" \
                 "$INSTDIR\xinghengyi.exe" 0
SectionEnd

; Takes away exactly what the install made; the folder only if it is empty
; then, so nothing the user put there is lost.
Section "Uninstall"
  Call un.CloseRunning
  SetShellVarContext all
  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  Delete "$DESKTOP\${APP_NAME}.lnk"
  Delete "$INSTDIR\xinghengyi.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
