# Precompiled headers. Most of a compile here is parsing Qt's headers: each test, and each source of
# the libraries, parses QtCore (<QtTest> includes all of it) and most widget sources a good part of
# QtGui and QtWidgets. They are parsed once per build instead, into two headers: one for what builds
# without QtWidgets, one for what links it. Every C++ target of the tree reuses one of the two, the
# one matching what it links (but those that opt out, below), so code without widgets never sees a
# widget header.
#
# Only headers that never change with the work tree go in (Qt's, QCoro's, the standard library's):
# a change to a header of the project compiles again only what includes it, and the compiler cache
# serves the rest. QtTest stays out: its headers depend on macros that differ between tests
# (QT_WIDGETS_LIB, QT_TESTCASE_BUILDDIR), which would make the compiler refuse the header.
# The compiler takes a precompiled header only where the target has every definition it was made with
# and the same optimisation; where not, it says so (-Winvalid-pch) and parses the headers itself: a
# target or a file that differs so opts out (DISABLE_PRECOMPILE_HEADERS, SKIP_PRECOMPILE_HEADERS).
option(TESSARON_PCH "Precompile Qt's and the standard library's headers" ON)

set(TESSARON_PCH_CORE
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <exception> <functional> <iterator>
    <limits> <memory> <mutex> <optional> <stdexcept> <string> <string_view> <thread> <utility> <vector>
    <QtCore/QtCore> <QCoroTask>)
set(TESSARON_PCH_WIDGETS
    ${TESSARON_PCH_CORE}
    <QAbstractButton> <QAbstractItemView> <QAbstractScrollArea> <QAccessible> <QAccessibleWidget> <QAction>
    <QApplication> <QCalendarWidget> <QClipboard> <QColor> <QContextMenuEvent> <QDateTimeEdit> <QDialog>
    <QEnterEvent> <QFont> <QFontDatabase> <QFontMetricsF> <QFrame> <QGridLayout> <QGuiApplication>
    <QHBoxLayout> <QHelpEvent> <QHoverEvent> <QIcon> <QImage> <QKeyEvent> <QLabel> <QLayout> <QLineEdit>
    <QListView> <QMenu> <QMenuBar> <QMouseEvent> <QPainter> <QPainterPath> <QPalette> <QPixmap>
    <QPlainTextEdit> <QPushButton> <QRadialGradient> <QScreen> <QScrollArea> <QScrollBar> <QShortcut>
    <QSlider> <QStackedLayout> <QStackedWidget> <QStyle> <QStyledItemDelegate> <QTextDocument>
    <QTextLayout> <QToolTip> <QVBoxLayout> <QWidget>)

# Every target that compiles C++ in `dir` and the folders below it.
function(tessaron_compiled_targets out dir)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tessaron_compiled_targets(below ${subdir})
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Called once every target exists (the end of the top CMakeLists.txt). The two headers are compiled
# by targets of their own, with the flags every target of the tree has.
function(tessaron_precompile_headers)
  if(NOT TESSARON_PCH)
    return()
  endif()
  tessaron_compiled_targets(targets ${PROJECT_SOURCE_DIR})
  set(source ${CMAKE_BINARY_DIR}/pch/pch.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the precompiled header of its target.\n")
  add_library(tessaron_pch_core OBJECT ${source})
  target_link_libraries(tessaron_pch_core PRIVATE Qt6::Core QCoro6::Core)
  target_precompile_headers(tessaron_pch_core PRIVATE ${TESSARON_PCH_CORE})
  if(NOT TESSARON_CORE_ONLY)
    add_library(tessaron_pch_widgets OBJECT ${source})
    target_link_libraries(tessaron_pch_widgets PRIVATE Qt6::Widgets QCoro6::Core)
    target_precompile_headers(tessaron_pch_widgets PRIVATE ${TESSARON_PCH_WIDGETS})
  endif()
  # Their own source is empty: nothing there for moc.
  set_target_properties(tessaron_pch_core PROPERTIES AUTOMOC OFF)
  if(TARGET tessaron_pch_widgets)
    set_target_properties(tessaron_pch_widgets PROPERTIES AUTOMOC OFF)
  endif()
  foreach(target IN LISTS targets)
    # The header with widgets carries QtWidgets' definitions, which a target must have to use it.
    tessaron_find_link(widgets ${target} "^Qt6?::Widgets$")
    if(widgets)
      target_precompile_headers(${target} REUSE_FROM tessaron_pch_widgets)
    else()
      target_precompile_headers(${target} REUSE_FROM tessaron_pch_core)
    endif()
  endforeach()
endfunction()
