; The installer of 星衡仪 for 64-bit Windows (packaging/windows/package.cmake
; builds it with makensis). Defines given on the command line:
;   VERSION     1.2.0               PRODUCT_NAME  T1.2星衡仪
;   PUBLISHER   the maker           COPYRIGHT     the copyright line
;   EXE         the program         NOTICES       the third-party notices
;   ICON        the window's icon   OUTFILE       the installer to write
;   ART         the folder of the installer's pictures (assets/)
;   PUBLISHER_URL  the maker's web address (optional)
;   SIGN        the signing script (tools/sign-windows.sh; it signs nothing
;               when no certificate is configured)
Unicode true
; Each file signed as soon as it is written, with the certificate the build
; has, if any (SIGN: tools/sign-windows.sh): the uninstaller before it is
; packed into the installer, the installer last.
!uninstfinalize '"${SIGN}" "%1"' = 0
!finalize '"${SIGN}" "%1"' = 0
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
; The program's own art, made at 1x and 2x by assets/render.sh; GuiInit
; puts in the 2x pictures on a screen of 150 % and more.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${ART}\installer_wizard.bmp"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${ART}\installer_header.bmp"
!define MUI_COMPONENTSPAGE_SMALLDESC
!define MUI_ABORTWARNING
!define MUI_CUSTOMFUNCTION_GUIINIT GuiInit
!define MUI_CUSTOMFUNCTION_UNGUIINIT un.GuiInit
!define MUI_FINISHPAGE_RUN "$INSTDIR\xinghengyi.exe"
!define MUI_FINISHPAGE_LINK "$(NoticesLink)"
!define MUI_FINISHPAGE_LINK_LOCATION "$INSTDIR\THIRD-PARTY-NOTICES.txt"
; The program's own notice in place of a licence to accept: the maker has
; published no terms for it, so there is nothing to agree to.
!define MUI_WELCOMEPAGE_TEXT "$(Welcome)"

!insertmacro MUI_PAGE_WELCOME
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
LangString Welcome ${LANG_ENGLISH} "Setup will install ${APP_NAME} ${VERSION} on this computer.$\r$\n$\r$\n\
${COPYRIGHT}. The maker, ${PUBLISHER}, has not published licence terms for ${APP_NAME}; \
until it does, all rights are reserved.$\r$\n$\r$\n\
The program contains fonts and libraries made by others; their notices and licences are \
in THIRD-PARTY-NOTICES.txt, installed beside the program.$\r$\n$\r$\n\
Click Next to continue."
LangString Welcome ${LANG_SIMPCHINESE} "安装程序将把${APP_NAME} ${VERSION}安装到这台电脑上。$\r$\n$\r$\n\
${COPYRIGHT}。出品单位${PUBLISHER}尚未公布${APP_NAME}的许可条款；在此之前，保留所有权利。$\r$\n$\r$\n\
程序中含有他人制作的字体和程序库，它们的声明与许可见与程序一同安装的 THIRD-PARTY-NOTICES.txt。$\r$\n$\r$\n\
点击“下一步”继续。"
LangString DescProgram ${LANG_ENGLISH} "The program, its third-party notices, its Start-menu entry and its uninstaller."
LangString DescProgram ${LANG_SIMPCHINESE} "程序本身、第三方声明、开始菜单中的项目和卸载程序。"
LangString DescDesktop ${LANG_ENGLISH} "A shortcut to ${APP_NAME} on the desktop of every user."
LangString DescDesktop ${LANG_SIMPCHINESE} "在所有用户的桌面上放一个${APP_NAME}的快捷方式。"
LangString NoticesLink ${LANG_ENGLISH} "Third-party notices (fonts and libraries in the program)"
LangString NoticesLink ${LANG_SIMPCHINESE} "第三方声明（程序中的字体和程序库）"

; Closes a running 星衡仪 after asking (in silent mode without asking), so
; that no file is replaced or removed while the program has it open; stops
; the whole run when the user says no or the program stays. The program's
; window stays on top of every other, so the question is a topmost box of
; its own brought to the foreground: asked from the start, before any page
; exists, it would otherwise open behind the program, with nothing to show
; that the installer has started. MB_SYSTEMMODAL as well: it is the same
; box with the topmost style from its start, which some systems (wine among
; them) need to keep it above another topmost window. Silent runs take the
; first button without asking.
!define MB_OK 0x0
!define MB_OKCANCEL 0x1
!define MB_ICONSTOP 0x10
!define MB_ICONEXCLAMATION 0x30
!define MB_SYSTEMMODAL 0x1000
!define MB_SETFOREGROUND 0x10000
!define MB_TOPMOST 0x40000
!define IDOK 1
!macro ASK_ABOVE_ALL caption buttons text
  ${If} ${Silent}
    Push ${IDOK}
  ${Else}
    IntOp $2 ${buttons} | ${MB_SYSTEMMODAL}
    IntOp $2 $2 | ${MB_SETFOREGROUND}
    IntOp $2 $2 | ${MB_TOPMOST}
    System::Call 'user32::MessageBoxW(p 0, t "${text}", t "${caption}", i r2) i .s'
  ${EndIf}
!macroend
!macro CLOSE_RUNNING un caption
Function ${un}CloseRunning
  FindWindow $0 "${WINDOW_CLASS}"
  ${If} $0 = 0
    Return
  ${EndIf}
  IntOp $3 ${MB_OKCANCEL} | ${MB_ICONEXCLAMATION}
  !insertmacro ASK_ABOVE_ALL "${caption}" $3 "$(Running)"
  Pop $3
  ${If} $3 <> ${IDOK}
    Abort
  ${EndIf}
  StrCpy $1 0
  ${DoWhile} $0 <> 0
    ${If} $1 >= 50
      IntOp $3 ${MB_OK} | ${MB_ICONSTOP}
      !insertmacro ASK_ABOVE_ALL "${caption}" $3 "$(StillRunning)"
      Pop $3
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
!insertmacro CLOSE_RUNNING "" "$(^SetupCaption)"
!insertmacro CLOSE_RUNNING "un." "$(^UninstallCaption)"

; The wizard opens in front: the question above came first, so the program
; that would stand above it is gone by now. The pictures: the pages read the
; wizard's from its file when shown, the header is loaded here again.
!define LOGPIXELSX 88
!define HEADER_IMAGE_ID 1046
!macro GUI_INIT un
Function ${un}GuiInit
  BringToFront
  System::Call 'user32::GetDC(p 0) p .r0'
  System::Call 'gdi32::GetDeviceCaps(p r0, i ${LOGPIXELSX}) i .r1'
  System::Call 'user32::ReleaseDC(p 0, p r0)'
  ${If} $1 >= 144
    File "/oname=$PLUGINSDIR\modern-wizard.bmp" "${ART}\installer_wizard@2x.bmp"
    File "/oname=$PLUGINSDIR\modern-header.bmp" "${ART}\installer_header@2x.bmp"
    SetBrandingImage /IMGID=${HEADER_IMAGE_ID} /RESIZETOFIT "$PLUGINSDIR\modern-header.bmp"
  ${EndIf}
FunctionEnd
!macroend
!insertmacro GUI_INIT ""
!insertmacro GUI_INIT "un."

Function .onInit
  SetRegView 64
  Call CloseRunning
  ; An earlier install keeps its folder.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
  Call un.CloseRunning
FunctionEnd

Section "$(SectionProgram)" SectionProgram
  SectionIn RO
  ; again, for a program started while the pages were shown
  Call CloseRunning
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  ; Over an earlier version the same names are written again; an upgrade
  ; therefore needs no uninstall first.
  File "/oname=xinghengyi.exe" "${EXE}"
  File "/oname=THIRD-PARTY-NOTICES.txt" "${NOTICES}"
  ; the licence texts that versions before 1.2.0 installed
  Delete "$INSTDIR\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\xinghengyi.exe" "" \
                 "$INSTDIR\xinghengyi.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
!ifdef PUBLISHER_URL
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${PUBLISHER_URL}"
!else
  ; nor the address an earlier version's build had
  DeleteRegValue HKLM "${UNINSTALL_KEY}" "URLInfoAbout"
!endif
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

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionProgram} "$(DescProgram)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionDesktop} "$(DescDesktop)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Takes away exactly what the install made; the folder only if it is empty
; then, so nothing the user put there is lost.
Section "Uninstall"
  Call un.CloseRunning
  SetShellVarContext all
  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  Delete "$DESKTOP\${APP_NAME}.lnk"
  Delete "$INSTDIR\xinghengyi.exe"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
