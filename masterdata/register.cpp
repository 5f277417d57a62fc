#include "masterdata/register.h"

#include "masterdata/categories/categories.h"
#include "masterdata/categories/warehouse_categories.h"
#include "masterdata/departments/departments.h"
#include "masterdata/goods/goods.h"
#include "masterdata/items/items.h"
#include "masterdata/prices/prices.h"
#include "masterdata/projects/projects.h"
#include "masterdata/regions/regions.h"
#include "masterdata/staff/staff.h"
#include "masterdata/units/units.h"
#include "shell/mainform.h"
#include "shell/registry.h"

namespace masterdata {

namespace {
template <class T>
void add(const char* name) {
  register_window_show(QString::fromLatin1(name), [] { shell::window<T>()->exec(); });
}
}  // namespace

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
}

}  // namespace masterdata
