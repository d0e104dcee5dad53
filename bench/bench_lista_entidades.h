// The entity list form on its own session, as the registry opens it: the
// benchmarks of its searches and of its reads share it.
#pragma once

#include <memory>

#include "platform/db/dbtables.h"
#include "platform/db/session.h"
#include "platform/ui/forms.h"
#include "registry/U_Entidade2.h"

namespace bench_lista {

struct TListaEntidades {
  std::unique_ptr<db::Session> session;
  db::TDatabase database;
  std::unique_ptr<TF_Entidade2> form;
  explicit TListaEntidades(const db::ConnectParams& params) : session(db::OpenSession(params)) {
    database.SetDatabaseName("Data_Base");
    database.SetHandle(session.get());
    form.reset(ui::Create<TF_Entidade2>(ui::Application));
    F_Entidade2 = form.get();
    form->Show();
  }
  TListaEntidades(const TListaEntidades&) = delete;
  TListaEntidades& operator=(const TListaEntidades&) = delete;
  ~TListaEntidades() {
    form.reset();
    F_Entidade2 = nullptr;
  }
};

}  // namespace bench_lista
