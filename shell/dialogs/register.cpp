/*
 * Ties window names to dialog types, so other code can open a dialog by string without its header.
 * An entry fetches its dialog and runs it modally, which means shared results can be read once the
 * call returns.
 */
#include "shell/dialogs/register.h"

#include "shell/admin/tpzl.h"
#include "shell/dialogs/price_dialogs.h"
#include "shell/dialogs/source_pickers.h"
#include "shell/dialogs/tcfdj.h"
#include "shell/dialogs/tserialdisplay.h"
#include "shell/dialogs/tserialinput.h"
#include "shell/dialogs/tserialinputout.h"
#include "shell/dialogs/txzpc.h"
#include "shell/mainform.h"
#include "shell/registry.h"

namespace shell {

namespace {
// T is fixed at compile time, so the stored function needs no captures.
template <class T>
void add(const char* name) {
  register_window_show(QString::fromLatin1(name), [] { window<T>()->exec(); });
}
}  // namespace

void register_dialog_windows() {
  add<Tpzl>("Tpzl");
  add<Tserialinputin>("Tserialinputin");
  add<Tserialinputout>("Tserialinputout");
  add<Tserialfilter>("Tserialfilter");
  add<Tserialinputqc>("Tserialinputqc");
  add<Tserialdisplay>("Tserialdisplay");
  add<Tserialdisplaynoprindx>("Tserialdisplaynoprindx");
  add<Txzpc>("Txzpc");
  add<Tddyy>("Tddyy");
  add<Tdjyy>("Tdjyy");
  add<Twtfhyy>("Twtfhyy");
  add<Tcfdj>("Tcfdj");
  // Adds Tjgck, Tsrhykh and Tfkgc.
  register_price_dialogs();
}

}  // namespace shell
