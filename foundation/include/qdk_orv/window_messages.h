// Windows, menus and drops as APIFuns names them, and the window messages it understands.
//
// Handles are 32-bit numbers that name objects of the calling process's Qt application; they
// mean something only on that application's thread. In a process without a QApplication, or on
// another thread, every window method does nothing and answers 0 or "". A handle that names
// nothing does nothing.
//
// - A window handle is the widget's native window id (QWidget::winId()). FindWindowTitle hands
//   out the same id for the window it finds.
// - A menu handle names a QMenuBar or a QMenu: the native window id of one, or the number that
//   GetMenuHandle and GetSubMenuHandle hand out for it. Those numbers have the top bit set, where
//   no X11 window id lies, and stay the same for the same menu while it lives.
// - A device context (SmallPicDC and BigPicDC of GetFileIcon) is the window handle of a paint
//   target: a QLabel, which shows the picture at its top left, or a button, which takes it as its
//   icon.
// - A drop handle is handed to a widget that accepts dropped files (AcceptDragFiles) as the wParam
//   of a WM_DROPFILES message (see qt_window_message.h); DropFiles reads and releases it.
//
// SetRadioMenu makes the entry checkable, checks it and puts it in an exclusive QActionGroup of
// its menu (so it shows a radio mark), and unchecks the menu's other entries.
//
// Positions in menus count from 0 and include separators; toolbar buttons and status bar panels
// count from 1, toolbar separators included. Colours are 0x00BBGGRR values.
#ifndef QDK_ORV_WINDOW_MESSAGES_H
#define QDK_ORV_WINDOW_MESSAGES_H

#include <cstdint>

// Messages that SendMsg and PostMsg act on themselves. wParam is ParamA, lParam is ParamB as a
// 32-bit integer. Any other message reaches the widget as a QdkWindowMessage event, delivered at
// once by SendMsg and queued by PostMsg.

// QLineEdit, QTextEdit, QPlainTextEdit.
constexpr std::int32_t EM_SETSEL = 0xB1;  // selects from wParam to lParam; 0 and -1 select all, -1 and any none
constexpr std::int32_t EM_UNDO = 0xC7;
constexpr std::int32_t EM_REDO = 0x454;
constexpr std::int32_t WM_CUT = 0x300;
constexpr std::int32_t WM_COPY = 0x301;
constexpr std::int32_t WM_PASTE = 0x302;
constexpr std::int32_t WM_CLEAR = 0x303;  // deletes the selection, if any

// QListView, QListWidget: the width in pixels over which the list scrolls sideways (wParam); 0
// gives back the width of its contents.
constexpr std::int32_t LB_SETHORIZONTALEXTENT = 0x194;

// QTreeView, QTableView: the width of column wParam (from 0) in pixels (lParam), or one of the two
// fitting widths below.
constexpr std::int32_t LVM_SETCOLUMNWIDTH = 0x101E;
constexpr std::int32_t LVSCW_AUTOSIZE = -1;             // as wide as the widest cell
constexpr std::int32_t LVSCW_AUTOSIZE_USEHEADER = -2;  // the header text counted too

// QTreeView and any other item view: the background of its items (lParam), -1 the style's own.
constexpr std::int32_t TVM_SETBKCOLOR = 0x111D;

// What a widget that accepts dropped files receives for each drop; wParam is the drop handle.
constexpr std::int32_t WM_DROPFILES = 0x233;

// SetLVHeaderColor colours the header of one QTreeView or QTableView at a time, by a style sheet
// rule added to the header's own sheet: setting it on another list first gives the earlier one
// its own look back, setting it on the same list again only changes the colours, and unsetting
// it puts the header's own sheet back.

// The words of TxtOperate, compared with letter case, blanks at both ends ignored: "Undo" (EM_UNDO),
// "Redo" (EM_REDO), "Cut", "Copy", "Paste", "Delete" (WM_CLEAR) and "SelectAll" (EM_SETSEL 0, -1).

#endif
