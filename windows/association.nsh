; The sprite file types opened by Vistel, for every user: its own ProgID, the default program of
; an extension no other program owns, and an "Open with" entry in every case. The uninstaller
; takes back exactly these.
!define VISTEL_PROGID "Vistel.Sprite"

!macro VistelClaimExtension EXT
  WriteRegStr HKLM "Software\Classes\${EXT}\OpenWithProgids" "${VISTEL_PROGID}" ""
  ReadRegStr $0 HKLM "Software\Classes\${EXT}" ""
  StrCmp $0 "" 0 +2
    WriteRegStr HKLM "Software\Classes\${EXT}" "" "${VISTEL_PROGID}"
!macroend

!macro VistelReleaseExtension EXT
  DeleteRegValue HKLM "Software\Classes\${EXT}\OpenWithProgids" "${VISTEL_PROGID}"
  DeleteRegKey /ifempty HKLM "Software\Classes\${EXT}\OpenWithProgids"
  ReadRegStr $0 HKLM "Software\Classes\${EXT}" ""
  StrCmp $0 "${VISTEL_PROGID}" 0 +2
    DeleteRegValue HKLM "Software\Classes\${EXT}" ""
  DeleteRegKey /ifempty HKLM "Software\Classes\${EXT}"
!macroend

!macro VistelAssociate
  WriteRegStr HKLM "Software\Classes\${VISTEL_PROGID}" "" "WAS 精灵文件"
  WriteRegStr HKLM "Software\Classes\${VISTEL_PROGID}\DefaultIcon" "" "$INSTDIR\vistel.exe,0"
  WriteRegStr HKLM "Software\Classes\${VISTEL_PROGID}\shell\open\command" "" \
    '"$INSTDIR\vistel.exe" "%1"'
  !insertmacro VistelClaimExtension ".was"
  !insertmacro VistelClaimExtension ".wap"
  !insertmacro VistelClaimExtension ".tcp"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

!macro VistelDissociate
  !insertmacro VistelReleaseExtension ".was"
  !insertmacro VistelReleaseExtension ".wap"
  !insertmacro VistelReleaseExtension ".tcp"
  DeleteRegKey HKLM "Software\Classes\${VISTEL_PROGID}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend
