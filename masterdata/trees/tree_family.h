#pragma once
// What sets one tree family apart from another: table and columns, level
// width, where row keys come from, the extra columns kept and the captions.
// The list, edit and picker bases walk this row.
#include "masterdata/common/use_check.h"

namespace masterdata {

struct TreeFamily {
  const char* table;
  const char* codeColumn;
  const char* nameColumn;
  int (*width)();            // read each time it is used: the settings may change
  const char* counter;       // xtpz counter of the row keys; nullptr: the database assigns
  bool markers;              // keeps leval, sonnum and pybm (goods and partner categories)
  const char* filedIn;       // table whose `fl` files records under a category; nullptr none
  CodeKind kind;
  const char* listCaption;
  const char* editCaption;
  const char* codeCaption;   // 地区编码
  const char* nameCaption;   // 地区名称
  bool codeDescending;       // order of the list's code column
  const char* listOrder;     // appended to "select * from <table>"; "" for the read order
};

extern const TreeFamily kRegions;
extern const TreeFamily kDepartments;
extern const TreeFamily kProjects;
extern const TreeFamily kGoodsCategories;
extern const TreeFamily kPartnerCategories;
extern const TreeFamily kWarehouseCategories;

}  // namespace masterdata
