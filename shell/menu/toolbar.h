#pragma once
// The main window's toolbar ToolBar1 and the drop-down lists of two of its
// buttons (PopupMenu1 of 销售统计, PopupMenu2 of 期初建帐).
class Tmainform;

namespace shell {

void build_toolbar(Tmainform* main);

}  // namespace shell
