/*
 * Makes windows openable by a string name. Each entry pairs a name with a callback that fetches
 * the window from the shell and runs it, and the fetch happens when the callback is called, not
 * while the entry is being added. Code that opens a window this way needs its name only, not its
 * header.
 */
#include "masterdata/register.h"

#include "masterdata/cards/cards.h"
#include "masterdata/categories/categories.h"
#include "masterdata/categories/warehouse_categories.h"
#include "masterdata/customers/customers.h"
#include "masterdata/departments/departments.h"
#include "masterdata/goods/goods.h"
#include "masterdata/import/texcel.h"
#include "masterdata/items/items.h"
#include "masterdata/prices/prices.h"
#include "masterdata/partners/partners.h"
#include "masterdata/projects/projects.h"
#include "masterdata/regions/regions.h"
#include "masterdata/staff/staff.h"
#include "masterdata/units/units.h"
#include "masterdata/warehouses/warehouses.h"
#include "shell/mainform.h"
#include "shell/registry.h"

namespace masterdata {

namespace {
// The window type is fixed by the template argument, so the callback captures nothing. The result
// of exec() is dropped; whatever a user chose has to be passed back through state outside this
// call.
template <class T>
void add(const char* name) {
  register_window_show(QString::fromLatin1(name), [] { shell::window<T>()->exec(); });
}
}  // namespace

// The compiler checks the type but not the string, so a misspelt name still builds; keep the two
// equal. Edit windows such as Tdqbm1 and Tygbm1 have no entry because their lists fetch them by
// type in edit_window().
void register_windows() {
  add<Tdqbm>("Tdqbm");
  add<Tdqbmcx>("Tdqbmcx");
  add<Tbmbm>("Tbmbm");
  add<Tbmbmcx>("Tbmbmcx");
  add<Tprojectbase>("Tprojectbase");
  add<Tprojectcx>("Tprojectcx");
  add<Tflbm>("Tflbm");
  add<Tflbmcx>("Tflbmcx");
  add<Twlflbm>("Twlflbm");
  add<Twlflbmcx>("Twlflbmcx");
  add<Tckflbm>("Tckflbm");
  add<Tckflbmcx>("Tckflbmcx");
  add<Tfybm>("Tfybm");
  add<Tfybmcx>("Tfybmcx");
  add<Tsybm>("Tsybm");
  add<Tsybmcx>("Tsybmcx");
  add<Tjbdw>("Tjbdw");
  add<Tjbfzdw>("Tjbfzdw");
  add<Tjbkuwei>("Tjbkuwei");
  add<Tygbm>("Tygbm");
  add<Tygbmcx>("Tygbmcx");
  add<Txjyh>("Txjyh");
  add<Txjyhbmcx>("Txjyhbmcx");
  add<Tspbm>("Tspbm");
  add<Tspbm1>("Tspbm1");
  add<Tspbmcx>("Tspbmcx");
  add<Tspbmgl>("Tspbmgl");
  add<TshowpicForm>("TshowpicForm");
  add<Twjgl>("Twjgl");
  add<Tzkgz>("Tzkgz");
  add<Ttuihuozkgz>("Ttuihuozkgz");
  add<Tzkgzgl>("Tzkgzgl");
  // Partners, warehouses and member cards. Documents open the pickers (which
  // answer in sel_dwbm/sel_dwmc and sel_ckbm/sel_ckmc) and show a partner
  // through Twldwbm1 in open_mode 3 with its code in para1.
  add<Twldwbm>("Twldwbm");
  add<Twldwbm1>("Twldwbm1");
  add<Twldwbm2>("Twldwbm2");
  add<Twldwbmcx>("Twldwbmcx");
  add<Tckbm>("Tckbm");
  add<Tckbm1>("Tckbm1");
  add<Tckbmcx>("Tckbmcx");
  add<Tckbmgu>("Tckbmgu");
  add<Thyk>("Thyk");
  add<Thyk1>("Thyk1");
  add<Thyk2>("Thyk2");
  // Workbook import and the customer follow-up register.
  add<Texcel>("Texcel");
  add<TFclient_track>("TFclient_track");
  add<TFcus_track>("TFcus_track");
  add<TFnewcustomer>("TFnewcustomer");
  add<TFnewcontact>("TFnewcontact");
  add<TFkhfl>("TFkhfl");
}

}  // namespace masterdata
