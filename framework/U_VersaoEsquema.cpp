#include "framework/U_VersaoEsquema.h"

#include <array>
#include <string>

#include "hostdb/schema_version.h"
#include "platform/db/dbtables.h"
#include "platform/db/session.h"
#include "platform/rtl/sysutils.h"

namespace {

// Portuguese, Spanish, English; the first "%s" is the database's version,
// the second the library's.
using TTextos = std::array<const char*, 3>;

const TTextos kAnterior = {
    "O banco de dados tem um esquema anterior a esta versão da biblioteca (versão %s do esquema; a biblioteca "
    "precisa da versão %s) e precisa ser atualizado. Nada foi feito nem gravado. Peça ao administrador do banco de "
    "dados que execute \"hostdb/hostdb.sh upgrade PASTA BANCO\" (a pasta do cluster e o nome do banco de dados) e "
    "entre novamente.",
    "La base de datos tiene un esquema anterior a esta versión de la biblioteca (versión %s del esquema; la "
    "biblioteca necesita la versión %s) y debe actualizarse. No se hizo ni se grabó nada. Pida al administrador de "
    "la base de datos que ejecute \"hostdb/hostdb.sh upgrade CARPETA BASE\" (la carpeta del clúster y el nombre de la "
    "base de datos) y entre de nuevo.",
    "The database holds a schema older than this version of the library (schema version %s; the library needs "
    "version %s) and must be upgraded. Nothing was done or saved. Ask the database administrator to run "
    "\"hostdb/hostdb.sh upgrade DIR NAME\" (the cluster's folder and the database's name) and log in again.",
};

const TTextos kPosterior = {
    "O banco de dados tem um esquema mais novo que esta versão da biblioteca (versão %s do esquema; a biblioteca "
    "usa a versão %s). Nada foi feito nem gravado. Peça ao administrador que instale a versão da biblioteca que "
    "acompanha esse banco de dados.",
    "La base de datos tiene un esquema más nuevo que esta versión de la biblioteca (versión %s del esquema; la "
    "biblioteca usa la versión %s). No se hizo ni se grabó nada. Pida al administrador que instale la versión de la "
    "biblioteca que acompaña a esa base de datos.",
    "The database holds a schema newer than this version of the library (schema version %s; the library uses "
    "version %s). Nothing was done or saved. Ask the administrator to install the version of the library that goes "
    "with that database.",
};

}  // namespace

int VersaoEsquemaBanco() {
  db::TQuery q;
  q.SetDatabaseName("Data_Base");
  // An aggregate: the data layer runs it as one statement, without a cursor.
  q.SQL().SetText("SELECT MAX(VERSION) VERSION FROM QUELM_COMPAT.SCHEMA_VERSION");
  try {
    q.Open();
  } catch (const db::EDBEngineError& e) {
    // A database made before the version was recorded has no such table.
    if (e.ErrorCode == 942) return 0;
    throw;
  }
  return q.IsEmpty() || q.Fields(0)->IsNull() ? 0 : static_cast<int>(q.Fields(0)->AsInteger());
}

std::string MensagemVersaoEsquema(int encontrada, int idioma) {
  if (idioma < 1 || idioma > 3) idioma = 1;
  const TTextos& textos = encontrada < kSchemaVersion ? kAnterior : kPosterior;
  return rtl::Format(textos[static_cast<std::size_t>(idioma - 1)],
                     {std::to_string(encontrada), std::to_string(kSchemaVersion)});
}

void ConfereVersaoEsquema(const std::function<int()>& idioma) {
  const int encontrada = VersaoEsquemaBanco();
  if (encontrada == kSchemaVersion) return;
  throw db::ESchemaVersion(MensagemVersaoEsquema(encontrada, idioma()), encontrada, kSchemaVersion);
}
