// libquelm_plugin.so's load and unload. This object is linked after every
// unit of the library (bridge/CMakeLists.txt), so the units have
// initialised when the load entry runs, and are still there at unload.
#include <iostream>

#include "bridge/U_Biblioteca.h"
#include "platform/rtl/shown_text.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/forms.h"

namespace {

struct TCarga {
  TCarga() {
    try {
      EntradaBiblioteca();
    } catch (const rtl::Exception& e) {
      // The host's load call cannot fail from here: the error is shown and
      // DBSync refuses to run on a library that did not initialise.
      if (ui::Application != nullptr) ui::Application->ShowException(e);
    } catch (const std::exception& e) {
      std::cerr << rtl::ShownLines("libquelm_plugin: ", e.what());
    }
  }
  ~TCarga() {
    try {
      FinalizaBiblioteca();
    } catch (...) {
      // unloading goes on
    }
  }
} carga;

}  // namespace
