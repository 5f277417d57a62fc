/*
 * Describes the six code trees as constant rows of settings, which the shared list and edit
 * windows read through a reference instead of having code per table.
 */
#include "masterdata/trees/tree_family.h"

#include "shell/shared_state.h"

namespace masterdata {
namespace {
int two() { return 2; }
// The constants store this function's address, so building them reads no setting.
int goods_width() { return sys_config.spbmfl_bit; }
int partner_width() { return sys_config.wldwbmfl_bit; }
int warehouse_width() { return sys_config.ckbmfl_bit; }
int project_width() { return sys_config.project; }
}  // namespace

// Values are matched to the struct's fields by position, so a field added in the middle shifts
// every row here. Without a counter, the list identifies rows by code instead of id.
const TreeFamily kRegions{"dqbm", "dqbm", "dqmc", two, nullptr, false, nullptr, CodeKind::Region,
                          "地区资料", "地区编辑", "地区编码", "地区名称", false, ""};
const TreeFamily kDepartments{"bmbm", "bmbm", "bmmc", two, nullptr, false, nullptr, CodeKind::Department,
                              "部门资料", "部门编辑", "部门编码", "部门名称", true, ""};
const TreeFamily kProjects{"project", "bm", "mc", project_width, nullptr, false, nullptr, CodeKind::Project,
                           "项目信息", "项目信息编辑", "项目编码", "项目名称", false,
                           " order by bm"};
const TreeFamily kGoodsCategories{"flbm", "flbm", "flmc", goods_width, "flbmidcount", true, "spbm",
                                  CodeKind::GoodsCategory, "商品分类资料", "商品分类编辑",
                                  "分类编码", "分类名称", true, ""};
const TreeFamily kPartnerCategories{"wlflbm", "flbm", "flmc", partner_width, "wldwflidcount", true, "wldwbm",
                                    CodeKind::PartnerCategory, "分类资料", "分类编辑",
                                    "分类编码", "分类名称", true, ""};
// Has a counter but no markers, so leval, sonnum and pybm are left alone.
const TreeFamily kWarehouseCategories{"ckflbm", "flbm", "flmc", warehouse_width, "ckflidcount", false, "ckbm",
                                      CodeKind::WarehouseCategory, "分类资料", "分类编辑",
                                      "分类编码", "分类名称", true, ""};

}  // namespace masterdata
