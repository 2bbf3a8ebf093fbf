; The Windows installer: tolvo-setup-<version>.exe, made by scripts/windows.sh
; with makensis -DVERSION=... -DDIST=<deployed folder> -DFILES=<file list>
; -DOUTFILE=...  Installs for the current user or for all users (/AllUsers,
; /CurrentUser; the choice page otherwise), with a Start-menu entry, a desktop
; shortcut and an entry in the system's program list.
; A 64-bit installer for a 64-bit program (and Wine without 32-bit support).
Target amd64-unicode
SetCompressor /SOLID lzma

!define APP "Tolvo"
!define APP_AR "تولفو"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tolvo"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${APP}"
!define MULTIUSER_INSTALLMODE_64_BIT
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINST_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINST_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
!define MUI_ICON "${DIST}/tolvo.ico"
!define MUI_UNICON "${DIST}/tolvo.ico"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Arabic"
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd
Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

!define SHORTCUT "${APP} - ${APP_AR}.lnk"

Section "Tolvo"
  SetOutPath "$INSTDIR"
  ; Every file of the deployed folder, listed by the build (File lines).
  !include "${FILES}.install.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\tolvo.exe" "" "$INSTDIR\tolvo.ico" 0 \
      SW_SHOWNORMAL "" "حساب الأجر الشهري - Monthly pay"
  CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\tolvo.exe" "" "$INSTDIR\tolvo.ico" 0 \
      SW_SHOWNORMAL "" "حساب الأجر الشهري - Monthly pay"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayName" "${APP} (${APP_AR})"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINST_KEY}" "Publisher" "Tolvo developers"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\tolvo.ico"
  WriteRegStr SHCTX "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${SHORTCUT}"
  Delete "$DESKTOP\${SHORTCUT}"
  ; The same list, as Delete and RMDir lines: only what was installed goes,
  ; so a folder the user put files in stays.
  !include "${FILES}.uninstall.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINST_KEY}"
SectionEnd
