; Explorer's thumbnail handler for sprite files, vistel_thumbnail.dll in $INSTDIR beside the
; programs, for every user: named on Vistel's own file type (association.nsh's ProgID, which must
; be registered first), and its class with the DLL's path, of apartment threading. A 64-bit
; Explorer reads the 64-bit view of the registry, where CLSID keys lie apart from those a 32-bit
; installer writes by default. VistelRemoveThumbnailHandler takes back exactly these keys.
; The names are those of windows/thumbnail/thumbnail_handler.h.
!ifndef VISTEL_PROGID
  !define VISTEL_PROGID "Vistel.Sprite"
!endif
!define VISTEL_THUMBNAIL_CLASS "Software\Classes\CLSID\{1e05748c-bc18-4d3c-948a-999824265782}"
!define VISTEL_THUMBNAIL_SHELLEX \
  "Software\Classes\${VISTEL_PROGID}\ShellEx\{e357fccd-a995-4576-b01f-234630154e96}"

!macro VistelAddThumbnailHandler
  SetRegView 64
  WriteRegStr HKLM "${VISTEL_THUMBNAIL_CLASS}" "" "Vistel 精灵缩略图"
  WriteRegStr HKLM "${VISTEL_THUMBNAIL_CLASS}\InprocServer32" "" "$INSTDIR\vistel_thumbnail.dll"
  WriteRegStr HKLM "${VISTEL_THUMBNAIL_CLASS}\InprocServer32" "ThreadingModel" "Apartment"
  WriteRegStr HKLM "${VISTEL_THUMBNAIL_SHELLEX}" "" "{1e05748c-bc18-4d3c-948a-999824265782}"
  SetRegView lastused
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

; Before the DLL is deleted: Explorer may hold it loaded until it restarts, so the uninstaller
; deletes it with /REBOOTOK.
!macro VistelRemoveThumbnailHandler
  SetRegView 64
  DeleteRegKey HKLM "${VISTEL_THUMBNAIL_SHELLEX}"
  DeleteRegKey /ifempty HKLM "Software\Classes\${VISTEL_PROGID}\ShellEx"
  DeleteRegKey HKLM "${VISTEL_THUMBNAIL_CLASS}"
  SetRegView lastused
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend
