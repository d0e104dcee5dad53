#include "framework/U_Concorrencia.h"

#include <initializer_list>
#include <string_view>
#include <vector>

#include "framework/U_Construcao.h"
#include "framework/U_Datamodule_Library.h"
#include "platform/db/dbtables.h"
#include "platform/db/session.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/silang.h"

const char* const IDS_EM_USO = "IDS_EM_USO";
const char* const IDS_ALTERADO = "IDS_ALTERADO";
const char* const IDS_EXCLUIDO = "IDS_EXCLUIDO";
const char* const IDS_IMPRESSAO_EM_USO = "IDS_IMPRESSAO_EM_USO";
const char* const IDS_IMPRESSAO_REGISTRO_EM_USO = "IDS_IMPRESSAO_REGISTRO_EM_USO";
const char* const IDS_IMPRESSAO_CONEXAO = "IDS_IMPRESSAO_CONEXAO";
const char* const IDS_IMPRESSO_SEM_GRAVAR = "IDS_IMPRESSO_SEM_GRAVAR";
const char* const IDS_CONEXAO_PERDIDA = "IDS_CONEXAO_PERDIDA";
const char* const IDS_IMPRESSAO_INTERROMPIDA = "IDS_IMPRESSAO_INTERROMPIDA";
const char* const IDS_IMPRESSAO_NAO_ENVIADA = "IDS_IMPRESSAO_NAO_ENVIADA";
const char* const IDS_IMPRESSAO_INCERTA = "IDS_IMPRESSAO_INCERTA";
const char* const IDS_SEQUENCIA_EM_USO = "IDS_SEQUENCIA_EM_USO";
const char* const IDS_ARQUIVO_RECUSADO = "IDS_ARQUIVO_RECUSADO";
const char* const IDS_IMPRESSAO_NAO_ENVIADA_OUTRA_ESTACAO = "IDS_IMPRESSAO_NAO_ENVIADA_OUTRA_ESTACAO";
const char* const IDS_IMPRESSAO_NAO_ENVIADA_SEM_ARQUIVO = "IDS_IMPRESSAO_NAO_ENVIADA_SEM_ARQUIVO";
const char* const IDS_ARQUIVOS_RECUSADOS = "IDS_ARQUIVOS_RECUSADOS";
const char* const IDS_IMPRESSOES_NAO_ENVIADAS_OUTRA_ESTACAO = "IDS_IMPRESSOES_NAO_ENVIADAS_OUTRA_ESTACAO";
const char* const IDS_IMPRESSOES_NAO_ENVIADAS_OUTRAS_ESTACOES = "IDS_IMPRESSOES_NAO_ENVIADAS_OUTRAS_ESTACOES";
const char* const IDS_IMPRESSO_SEM_SESSAO = "IDS_IMPRESSO_SEM_SESSAO";
const char* const IDS_NAO_IMPRESSO_NUMERO_RESERVADO = "IDS_NAO_IMPRESSO_NUMERO_RESERVADO";
const char* const IDS_IMPRESSAO_TALVEZ_EM_ANDAMENTO = "IDS_IMPRESSAO_TALVEZ_EM_ANDAMENTO";
const char* const IDS_IMPRESSOES_TALVEZ_EM_ANDAMENTO = "IDS_IMPRESSOES_TALVEZ_EM_ANDAMENTO";
const char* const IDS_LISTA_INTERROMPIDA = "IDS_LISTA_INTERROMPIDA";
const char* const IDS_LISTA_SEM_CONEXAO = "IDS_LISTA_SEM_CONEXAO";
const char* const IDS_LISTA_SEM_PERMISSAO = "IDS_LISTA_SEM_PERMISSAO";
const char* const IDS_LISTA_RECUSADA = "IDS_LISTA_RECUSADA";
const char* const IDS_LISTA_EM_USO = "IDS_LISTA_EM_USO";
const char* const IDS_LISTA_CONEXAO = "IDS_LISTA_CONEXAO";
const char* const IDS_LISTA_ALTERADA = "IDS_LISTA_ALTERADA";
const char* const IDS_SEM_CONEXAO = "IDS_SEM_CONEXAO";
const char* const IDS_SEM_PERMISSAO = "IDS_SEM_PERMISSAO";

namespace {

struct TTextoConcorrencia {
  const char* const* id;
  ui::TsiLang::TTexts textos;  // Portuguese, Spanish, English
};

const std::vector<TTextoConcorrencia>& Textos() {
  static const std::vector<TTextoConcorrencia> textos = {
      {&IDS_EM_USO,
       {"O registro está em uso por outro usuário. Nada foi gravado; aguarde alguns instantes e grave novamente.",
        "El registro está en uso por otro usuario. No se grabó nada; espere unos instantes y grabe de nuevo.",
        "The record is in use by another user. Nothing was saved; wait a moment and save again."}},
      {&IDS_ALTERADO,
       {"O registro foi alterado por outro usuário depois que você o abriu. Nada foi gravado: os dados dele foram "
        "carregados junto com as suas alterações; confira e grave novamente.",
        "El registro fue modificado por otro usuario después de que usted lo abrió. No se grabó nada: sus datos se "
        "cargaron junto con sus cambios; verifique y grabe de nuevo.",
        "The record was changed by another user after you opened it. Nothing was saved: their data was loaded "
        "together with your changes; check and save again."}},
      {&IDS_EXCLUIDO,
       {"O registro foi excluído por outro usuário depois que você o abriu. Nada foi gravado.",
        "El registro fue borrado por otro usuario después de que usted lo abrió. No se grabó nada.",
        "The record was deleted by another user after you opened it. Nothing was saved."}},
      {&IDS_IMPRESSAO_EM_USO,
       {"Outra impressão da empresa %s está em andamento: a sequência de notas fiscais está em uso por outro "
        "usuário. Não foi impresso: %s. Nada foi gravado; aguarde alguns instantes e imprima novamente.",
        "Otra impresión de la empresa %s está en curso: la secuencia de facturas está en uso por otro usuario. No "
        "se imprimió: %s. No se grabó nada; espere unos instantes e imprima de nuevo.",
        "Another print of company %s is running: the invoice sequence is in use by another user. Not printed: %s. "
        "Nothing was saved; wait a moment and print again."}},
      {&IDS_IMPRESSAO_REGISTRO_EM_USO,
       {"O registro está em uso por outro usuário. Não foi impresso: %s. Nada foi gravado; aguarde alguns "
        "instantes e imprima novamente.",
        "El registro está en uso por otro usuario. No se imprimió: %s. No se grabó nada; espere unos instantes e "
        "imprima de nuevo.",
        "The record is in use by another user. Not printed: %s. Nothing was saved; wait a moment and print "
        "again."}},
      {&IDS_IMPRESSAO_CONEXAO,
       {"A conexão com o banco de dados foi perdida. Não foi impresso: %s. Nada foi gravado; conecte-se novamente "
        "e imprima de novo.",
        "Se perdió la conexión con la base de datos. No se imprimió: %s. No se grabó nada; conéctese de nuevo e "
        "imprima otra vez.",
        "The connection to the database was lost. Not printed: %s. Nothing was saved; connect again and print "
        "again."}},
      {&IDS_IMPRESSO_SEM_GRAVAR,
       {"Foi impresso, mas não foi gravado: %s. %s Descarte o que saiu na impressora e imprima novamente.",
        "Se imprimió, pero no se grabó: %s. %s Descarte lo que salió en la impresora e imprima de nuevo.",
        "Printed, but not saved: %s. %s Discard what came out of the printer and print again."}},
      {&IDS_IMPRESSAO_INTERROMPIDA,
       {"Uma impressão anterior foi interrompida depois de reservar o número %s para %s da empresa %s e antes de "
        "gravá-la. Confira se esse número saiu na impressora: o número continua reservado para esse documento, e "
        "uma nova impressão dele sai com o mesmo número.",
        "Una impresión anterior se interrumpió después de reservar el número %s para %s de la empresa %s y antes "
        "de grabarla. Verifique si ese número salió en la impresora: el número sigue reservado para ese documento, "
        "y una nueva impresión de él sale con el mismo número.",
        "An earlier print was interrupted after reserving number %s for %s of company %s and before saving it. "
        "Check whether that number came out of the printer: the number stays reserved for that document, and "
        "printing it again prints the same number."}},
      {&IDS_IMPRESSAO_NAO_ENVIADA,
       {"Uma impressão anterior da empresa %s foi interrompida enquanto o relatório do número %s, já gravado como "
        "impresso, era enviado à porta %s. Confira o que saiu na impressora: se não saiu inteiro, envie de novo à "
        "impressora o arquivo %s, que guarda o relatório inteiro (a numeração não muda).",
        "Una impresión anterior de la empresa %s se interrumpió mientras el informe del número %s, ya grabado como "
        "impreso, se enviaba al puerto %s. Verifique lo que salió en la impresora: si no salió entero, envíe de "
        "nuevo a la impresora el archivo %s, que guarda el informe entero (la numeración no cambia).",
        "An earlier print of company %s was interrupted while the report of number %s, already saved as printed, "
        "was sent to the port %s. Check what came out of the printer: if it did not come out whole, send the file "
        "%s, which holds the whole report, to the printer again (the numbering does not change)."}},
      {&IDS_IMPRESSAO_NAO_ENVIADA_OUTRA_ESTACAO,
       {"Uma impressão anterior da empresa %s foi interrompida na estação %s enquanto o relatório do número %s, já "
        "gravado como impresso, era enviado à porta %s. O arquivo %s, que guarda o relatório inteiro, ficou nessa "
        "estação: confira o que saiu na impressora e, se não saiu inteiro, envie-o de novo à impressora por ela (a "
        "numeração não muda).",
        "Una impresión anterior de la empresa %s se interrumpió en la estación %s mientras el informe del número %s, "
        "ya grabado como impreso, se enviaba al puerto %s. El archivo %s, que guarda el informe entero, quedó en esa "
        "estación: verifique lo que salió en la impresora y, si no salió entero, envíelo de nuevo a la impresora "
        "desde ella (la numeración no cambia).",
        "An earlier print of company %s was interrupted on the workstation %s while the report of number %s, "
        "already saved as printed, was sent to the port %s. The file %s, which holds the whole report, stayed on "
        "that workstation: check what came out of the printer and, if it did not come out whole, send it to the "
        "printer again from there (the numbering does not change)."}},
      {&IDS_IMPRESSOES_NAO_ENVIADAS_OUTRA_ESTACAO,
       {"%s impressões anteriores da empresa %s, dos números %s a %s, foram interrompidas na estação %s enquanto "
        "seus relatórios, já gravados como impressos, eram enviados à impressora. Os arquivos que guardam esses "
        "relatórios inteiros ficaram nessa estação: confira o que saiu na impressora e envie de novo à impressora, "
        "por ela, o de cada relatório que não saiu inteiro (a numeração não muda).",
        "%s impresiones anteriores de la empresa %s, de los números %s a %s, se interrumpieron en la estación %s "
        "mientras sus informes, ya grabados como impresos, se enviaban a la impresora. Los archivos que guardan "
        "esos informes enteros quedaron en esa estación: verifique lo que salió en la impresora y envíe de nuevo a "
        "la impresora, desde ella, el de cada informe que no salió entero (la numeración no cambia).",
        "%s earlier prints of company %s, of the numbers %s to %s, were interrupted on the workstation %s while "
        "their reports, already saved as printed, were sent to the printer. The files that hold those whole "
        "reports stayed on that workstation: check what came out of the printer and send the one of each report "
        "that did not come out whole to the printer again from there (the numbering does not change)."}},
      {&IDS_IMPRESSOES_NAO_ENVIADAS_OUTRAS_ESTACOES,
       {"%s impressões anteriores da empresa %s, dos números %s a %s, foram interrompidas em %s outras estações "
        "enquanto seus relatórios, já gravados como impressos, eram enviados à impressora. Os arquivos que guardam "
        "esses relatórios inteiros ficaram nessas estações: confira o que saiu na impressora e envie de novo à "
        "impressora, pela estação que o guarda, o de cada relatório que não saiu inteiro (a numeração não muda).",
        "%s impresiones anteriores de la empresa %s, de los números %s a %s, se interrumpieron en otras %s "
        "estaciones mientras sus informes, ya grabados como impresos, se enviaban a la impresora. Los archivos que "
        "guardan esos informes enteros quedaron en esas estaciones: verifique lo que salió en la impresora y envíe "
        "de nuevo a la impresora, desde la estación que lo guarda, el de cada informe que no salió entero (la "
        "numeración no cambia).",
        "%s earlier prints of company %s, of the numbers %s to %s, were interrupted on %s other workstations while "
        "their reports, already saved as printed, were sent to the printer. The files that hold those whole "
        "reports stayed on those workstations: check what came out of the printer and send the one of each report "
        "that did not come out whole to the printer again from the workstation that keeps it (the numbering does "
        "not change)."}},
      {&IDS_IMPRESSAO_NAO_ENVIADA_SEM_ARQUIVO,
       {"Uma impressão anterior da empresa %s foi interrompida enquanto o relatório do número %s, já gravado como "
        "impresso, era enviado à porta %s, e o arquivo que o guardava não está mais em %s. Confira o que saiu na "
        "impressora: se não saiu inteiro, imprima o documento de novo (a numeração não muda).",
        "Una impresión anterior de la empresa %s se interrumpió mientras el informe del número %s, ya grabado como "
        "impreso, se enviaba al puerto %s, y el archivo que lo guardaba ya no está en %s. Verifique lo que salió en "
        "la impresora: si no salió entero, imprima el documento de nuevo (la numeración no cambia).",
        "An earlier print of company %s was interrupted while the report of number %s, already saved as printed, "
        "was sent to the port %s, and the file that held it is no longer in %s. Check what came out of the "
        "printer: if it did not come out whole, print the document again (the numbering does not change)."}},
      {&IDS_IMPRESSAO_INCERTA,
       {"Não se sabe se foi impresso: %s. %s Confira se saiu na impressora: o número continua reservado para o "
        "documento, e uma nova impressão dele sai com o mesmo número.",
        "No se sabe si se imprimió: %s. %s Verifique si salió en la impresora: el número sigue reservado para el "
        "documento, y una nueva impresión de él sale con el mismo número.",
        "Whether it was printed is unknown: %s. %s Check whether it came out of the printer: the number stays "
        "reserved for the document, and printing it again prints the same number."}},
      {&IDS_SEQUENCIA_EM_USO,
       {"A sequência de notas fiscais está em uso por outra impressão. Não foi impresso: %s. Nada foi gravado; "
        "aguarde alguns instantes e imprima novamente.",
        "La secuencia de facturas está en uso por otra impresión. No se imprimió: %s. No se grabó nada; espere "
        "unos instantes e imprima de nuevo.",
        "The invoice sequence is in use by another print. Not printed: %s. Nothing was saved; wait a moment and "
        "print again."}},
      {&IDS_ARQUIVO_RECUSADO,
       {"O registro de uma impressão anterior do número %s nomeia %s, que não é um arquivo de impressão guardado "
        "por este usuário em %s: nada foi removido, e o registro ficou como está para ser conferido.",
        "El registro de una impresión anterior del número %s nombra %s, que no es un archivo de impresión guardado "
        "por este usuario en %s: no se eliminó nada, y el registro quedó como está para ser verificado.",
        "The record of an earlier print of number %s names %s, which is not a print file kept by this user in %s: "
        "nothing was removed, and the record was left as it is, to be checked."}},
      {&IDS_ARQUIVOS_RECUSADOS,
       {"Os registros de %s impressões anteriores nomeiam arquivos que não são arquivos de impressão guardados por "
        "este usuário em %s: nada foi removido, e os registros ficaram como estão para serem conferidos.",
        "Los registros de %s impresiones anteriores nombran archivos que no son archivos de impresión guardados por "
        "este usuario en %s: no se eliminó nada, y los registros quedaron como están para ser verificados.",
        "The records of %s earlier prints name files that are not print files kept by this user in %s: nothing "
        "was removed, and the records were left as they are, to be checked."}},
      {&IDS_CONEXAO_PERDIDA,
       {"A conexão com o banco de dados foi perdida.", "Se perdió la conexión con la base de datos.",
        "The connection to the database was lost."}},
      {&IDS_LISTA_INTERROMPIDA,
       {"Não foi possível ler o restante desta lista: %s Abra-a novamente para continuar.",
        "No se pudo leer el resto de esta lista: %s Ábrala de nuevo para continuar.",
        "The rest of this list could not be read: %s Open it again to read on."}},
      {&IDS_LISTA_SEM_CONEXAO,
       {"Não foi possível ler o restante desta lista: %s Saia do sistema e entre novamente para continuar.",
        "No se pudo leer el resto de esta lista: %s Salga del sistema y entre de nuevo para continuar.",
        "The rest of this list could not be read: %s Leave the system and log in again to read on."}},
      {&IDS_LISTA_SEM_PERMISSAO,
       {"Não foi possível ler o restante desta lista: o usuário não tem permissão para ler uma tabela dela.",
        "No se pudo leer el resto de esta lista: el usuario no tiene permiso para leer una de sus tablas.",
        "The rest of this list could not be read: the user has no permission to read one of its tables."}},
      {&IDS_SEM_CONEXAO,
       {"A conexão com o banco de dados foi perdida. Saia do sistema e entre novamente para continuar.",
        "Se perdió la conexión con la base de datos. Salga del sistema y entre de nuevo para continuar.",
        "The connection to the database was lost. Leave the system and log in again to continue."}},
      {&IDS_SEM_PERMISSAO,
       {"O usuário não tem permissão no banco de dados para esta operação.",
        "El usuario no tiene permiso en la base de datos para esta operación.",
        "The user has no permission in the database for this operation."}},
      {&IDS_LISTA_RECUSADA,
       {"o banco de dados recusou a leitura.", "la base de datos rechazó la lectura.",
        "the database refused to read it."}},
      {&IDS_LISTA_EM_USO,
       {"um registro dela está em uso por outro usuário.", "un registro de ella está en uso por otro usuario.",
        "one of its records is in use by another user."}},
      {&IDS_LISTA_CONEXAO,
       {"a conexão com o banco de dados foi perdida.", "se perdió la conexión con la base de datos.",
        "the connection to the database was lost."}},
      {&IDS_LISTA_ALTERADA,
       {"a estrutura de uma tabela dela foi alterada.", "la estructura de una de sus tablas fue modificada.",
        "the structure of one of its tables was changed."}},
      {&IDS_IMPRESSO_SEM_SESSAO,
       {"Foi impresso: %s. A conexão com o banco de dados foi perdida depois que o relatório foi entregue à "
        "impressora e antes de gravá-lo: o que saiu na impressora é desse documento e fica com ele, com o mesmo "
        "número, que continua reservado para ele; não o imprima de novo. A próxima impressão da empresa %s avisa "
        "o que ficou por gravar.",
        "Se imprimió: %s. Se perdió la conexión con la base de datos después de que el informe se entregó a la "
        "impresora y antes de grabarlo: lo que salió en la impresora es de ese documento y se queda con él, con "
        "el mismo número, que sigue reservado para él; no lo imprima de nuevo. La próxima impresión de la empresa "
        "%s avisa lo que quedó por grabar.",
        "Printed: %s. The connection to the database was lost after the report was handed to the printer and "
        "before it was saved: what came out of the printer belongs to that document and stays with it, with the "
        "same number, which stays reserved for it; do not print it again. The next print of company %s tells "
        "what was left to save."}},
      {&IDS_NAO_IMPRESSO_NUMERO_RESERVADO,
       {"A conexão com o banco de dados foi perdida antes que o relatório fosse entregue à impressora. Não foi "
        "impresso: %s. O número continua reservado para esse documento: a próxima impressão dele sai com o mesmo "
        "número; conecte-se novamente e imprima de novo.",
        "Se perdió la conexión con la base de datos antes de que el informe se entregara a la impresora. No se "
        "imprimió: %s. El número sigue reservado para ese documento: la próxima impresión de él sale con el mismo "
        "número; conéctese de nuevo e imprima otra vez.",
        "The connection to the database was lost before the report was handed to the printer. Not printed: %s. "
        "The number stays reserved for that document: its next print comes out with the same number; connect "
        "again and print again."}},
      {&IDS_IMPRESSAO_TALVEZ_EM_ANDAMENTO,
       {"Uma impressão da empresa %s com o número %s, na estação %s, perdeu a conexão com o banco de dados e pode "
        "ainda estar imprimindo: confira de novo depois das %s.",
        "Una impresión de la empresa %s con el número %s, en la estación %s, perdió la conexión con la base de "
        "datos y puede estar imprimiendo todavía: verifique de nuevo después de las %s.",
        "A print of company %s with number %s, on the workstation %s, lost its connection to the database and "
        "may still be printing: look again after %s."}},
      {&IDS_IMPRESSOES_TALVEZ_EM_ANDAMENTO,
       {"%s impressões da empresa %s, dos números %s a %s, perderam a conexão com o banco de dados e podem ainda "
        "estar imprimindo em outras estações: confira de novo depois das %s.",
        "%s impresiones de la empresa %s, de los números %s a %s, perdieron la conexión con la base de datos y "
        "pueden estar imprimiendo todavía en otras estaciones: verifique de nuevo después de las %s.",
        "%s prints of company %s, of the numbers %s to %s, lost their connection to the database and may still "
        "be printing on other workstations: look again after %s."}},
  };
  return textos;
}

// The library's language (Portuguese without the data module).
int IdiomaBiblioteca() {
  int idioma = ui::siPortuguese;
  if (DataModule_Library != nullptr && DataModule_Library->siLangDispatcher_Main != nullptr)
    idioma = DataModule_Library->siLangDispatcher_Main->ActiveLanguage();
  return idioma < 1 || idioma > 3 ? ui::siPortuguese : idioma;
}

// The text of `id` in `idioma`.
std::string TextoEm(const char* id, int idioma) {
  if (idioma < 1 || idioma > 3) idioma = ui::siPortuguese;
  for (const TTextoConcorrencia& t : Textos())
    if (*t.id == id) return t.textos[static_cast<size_t>(idioma - 1)];
  return {};
}

// The text of `id` in the library's language.
std::string Texto(const char* id) { return TextoEm(id, IdiomaBiblioteca()); }

// The same, each "%s" in turn replaced by the next value.
std::string TextoImpressao(const char* id, std::initializer_list<std::string_view> valores) {
  std::string texto = Texto(id);
  std::size_t de = 0;
  for (std::string_view v : valores) {
    const std::size_t p = texto.find("%s", de);
    if (p == std::string::npos) break;
    texto.replace(p, 2, v);
    de = p + v.size();
  }
  return texto;
}

// Why a list stopped, in `idioma`: the registry's words
// (QUELM.PKG_ERRO.MENSAGEM_ERRO), which are Portuguese, in a Portuguese
// session; otherwise, and when the registry has no words for it (it hands
// back the server's own text, which is left to the technical detail), the
// library's: a record in use, the connection lost, a table changed under it,
// or a refusal.
std::string CausaLista(const db::EListInterrupted& e, int idioma) {
  std::string causa;
  if (idioma == ui::siPortuguese) try {
      auto q = framework::ConsultaCurta({"select quelm.pkg_erro.mensagem_erro(:1) mensagem from dual"});
      q->ParamByName("1")->SetAsString(e.Cause);
      q->Open();
      causa = rtl::Trim(q->FieldByName("mensagem")->AsString());
    } catch (const std::exception&) {
      // Without the registry the user still gets the library's own words.
      causa.clear();
    }
  if (causa.empty() || causa == rtl::Trim(e.Cause)) {
    const std::string& c = e.Cause;
    if (c.find("ORA-00054") != std::string::npos || c.find("ORA-30006") != std::string::npos)
      return TextoEm(IDS_LISTA_EM_USO, idioma);
    if (e.ConnectionLost()) return TextoEm(IDS_LISTA_CONEXAO, idioma);
    if (c.find("ORA-08103") != std::string::npos) return TextoEm(IDS_LISTA_ALTERADA, idioma);
    return TextoEm(IDS_LISTA_RECUSADA, idioma);
  }
  if (causa.back() != '.') causa += '.';
  return causa;
}

// The text with what the error names in place of its "%s", in `idioma`.
std::string Preenchido(std::string texto, const std::exception& e, int idioma) {
  const auto* lista = dynamic_cast<const db::EListInterrupted*>(&e);
  const std::size_t p = texto.find("%s");
  if (lista != nullptr && p != std::string::npos) texto.replace(p, 2, CausaLista(*lista, idioma));
  return texto;
}

// The session of "Data_Base" is gone: none, or no longer connected.
bool SemConexao() {
  const db::TDatabase* banco = db::DefaultSession().FindDatabase("Data_Base");
  return banco == nullptr || banco->Handle() == nullptr || !banco->Handle()->Connected();
}

}  // namespace

const char* IdConcorrencia(const std::exception& e) {
  if (const auto* mudou = dynamic_cast<const db::ERecordChanged*>(&e)) return mudou->Deleted ? IDS_EXCLUIDO : IDS_ALTERADO;
  if (db::IsLockTimeout(e)) return IDS_EM_USO;
  if (const auto* lista = dynamic_cast<const db::EListInterrupted*>(&e)) {
    if (lista->ConnectionLost()) return IDS_LISTA_SEM_CONEXAO;
    return lista->Refused() ? IDS_LISTA_SEM_PERMISSAO : IDS_LISTA_INTERROMPIDA;
  }
  if (db::IsConnectionLost(e) && SemConexao()) return IDS_SEM_CONEXAO;
  if (db::IsRightRefused(e)) return IDS_SEM_PERMISSAO;
  return nullptr;
}

void AdicionaTextosConcorrencia(ui::TsiLang& traducoes) {
  for (const TTextoConcorrencia& t : Textos()) traducoes.AddString(*t.id, t.textos);
}

std::string MensagemConcorrencia(const ui::TsiLang& traducoes, const std::exception& e) {
  const char* id = IdConcorrencia(e);
  return id == nullptr ? std::string() : Preenchido(traducoes.GetTextOrDefault(id), e, traducoes.ActiveLanguage());
}

std::string MensagemConcorrencia(const std::exception& e) {
  const char* id = IdConcorrencia(e);
  return id == nullptr ? std::string() : Preenchido(Texto(id), e, IdiomaBiblioteca());
}

void GravaComTextoConcorrencia(const std::function<void()>& gravacao) {
  try {
    gravacao();
  } catch (const std::exception& e) {
    const std::string mensagem = MensagemConcorrencia(e);
    if (mensagem.empty()) throw;
    throw rtl::Exception(mensagem);
  }
}

std::string TextoGravacao(const std::exception& e, const std::string& texto) {
  const std::string mensagem = MensagemConcorrencia(e);
  return mensagem.empty() ? texto : mensagem;
}

std::string MensagemImpressaoEmUso(double empresa, const std::string& documentos) {
  return TextoImpressao(IDS_IMPRESSAO_EM_USO, {rtl::FloatToStr(empresa), documentos});
}

std::string MensagemConcorrenciaImpressao(const std::exception& e, const std::string& documentos) {
  if (db::IsLockTimeout(e)) return TextoImpressao(IDS_IMPRESSAO_REGISTRO_EM_USO, {documentos});
  if (db::IsConnectionLost(e)) return TextoImpressao(IDS_IMPRESSAO_CONEXAO, {documentos});
  return {};
}

std::string MensagemImpressoSemGravar(const std::exception& e, const std::string& documentos) {
  std::string causa = db::IsConnectionLost(e) ? TextoImpressao(IDS_CONEXAO_PERDIDA, {}) : std::string(e.what());
  if (!causa.empty() && causa.back() != '.') causa += '.';
  return TextoImpressao(IDS_IMPRESSO_SEM_GRAVAR, {documentos, causa});
}

std::string MensagemImpressaoInterrompida(double empresa, double nota, const std::string& documento) {
  return TextoImpressao(IDS_IMPRESSAO_INTERROMPIDA, {rtl::FloatToStr(nota), documento, rtl::FloatToStr(empresa)});
}

std::string MensagemImpressaoNaoEnviada(double empresa, double nota, const std::string& porta,
                                        const std::string& arquivo) {
  return TextoImpressao(IDS_IMPRESSAO_NAO_ENVIADA, {rtl::FloatToStr(empresa), rtl::FloatToStr(nota), porta, arquivo});
}

std::string MensagemImpressaoNaoEnviadaOutraEstacao(double empresa, double nota, const std::string& porta,
                                                    const std::string& arquivo, const std::string& estacao) {
  return TextoImpressao(IDS_IMPRESSAO_NAO_ENVIADA_OUTRA_ESTACAO,
                        {rtl::FloatToStr(empresa), estacao, rtl::FloatToStr(nota), porta, arquivo});
}

std::string MensagemImpressaoNaoEnviadaSemArquivo(double empresa, double nota, const std::string& porta,
                                                  const std::string& pasta) {
  return TextoImpressao(IDS_IMPRESSAO_NAO_ENVIADA_SEM_ARQUIVO,
                        {rtl::FloatToStr(empresa), rtl::FloatToStr(nota), porta, pasta});
}

std::string MensagemImpressoesNaoEnviadasOutraEstacao(double empresa, std::size_t impressoes, const std::string& estacao,
                                                      double menor, double maior) {
  return TextoImpressao(IDS_IMPRESSOES_NAO_ENVIADAS_OUTRA_ESTACAO,
                        {std::to_string(impressoes), rtl::FloatToStr(empresa), rtl::FloatToStr(menor),
                         rtl::FloatToStr(maior), estacao});
}

std::string MensagemImpressoesNaoEnviadasOutrasEstacoes(double empresa, std::size_t impressoes, std::size_t estacoes,
                                                        double menor, double maior) {
  return TextoImpressao(IDS_IMPRESSOES_NAO_ENVIADAS_OUTRAS_ESTACOES,
                        {std::to_string(impressoes), rtl::FloatToStr(empresa), rtl::FloatToStr(menor),
                         rtl::FloatToStr(maior), std::to_string(estacoes)});
}

std::string MensagemImpressaoIncerta(const std::string& causa, const std::string& documentos) {
  std::string texto = causa;
  if (!texto.empty() && texto.back() != '.') texto += '.';
  return TextoImpressao(IDS_IMPRESSAO_INCERTA, {documentos, texto});
}

std::string MensagemSequenciaEmUso(const std::string& documentos) {
  return TextoImpressao(IDS_SEQUENCIA_EM_USO, {documentos});
}

std::string MensagemArquivoRecusado(double nota, const std::string& arquivos, const std::string& pasta) {
  return TextoImpressao(IDS_ARQUIVO_RECUSADO, {rtl::FloatToStr(nota), arquivos, pasta});
}

std::string MensagemArquivosRecusados(std::size_t registros, const std::string& pasta) {
  return TextoImpressao(IDS_ARQUIVOS_RECUSADOS, {std::to_string(registros), pasta});
}

std::string MensagemImpressoSemSessao(double empresa, const std::string& documentos) {
  return TextoImpressao(IDS_IMPRESSO_SEM_SESSAO, {documentos, rtl::FloatToStr(empresa)});
}

std::string MensagemNaoImpressoNumeroReservado(const std::string& documentos) {
  return TextoImpressao(IDS_NAO_IMPRESSO_NUMERO_RESERVADO, {documentos});
}

std::string MensagemImpressaoTalvezEmAndamento(double empresa, double nota, const std::string& estacao,
                                               const std::string& hora) {
  return TextoImpressao(IDS_IMPRESSAO_TALVEZ_EM_ANDAMENTO,
                        {rtl::FloatToStr(empresa), rtl::FloatToStr(nota), estacao, hora});
}

std::string MensagemImpressoesTalvezEmAndamento(double empresa, std::size_t impressoes, double menor, double maior,
                                                const std::string& hora) {
  return TextoImpressao(IDS_IMPRESSOES_TALVEZ_EM_ANDAMENTO, {std::to_string(impressoes), rtl::FloatToStr(empresa),
                                                             rtl::FloatToStr(menor), rtl::FloatToStr(maior), hora});
}
