/*
 * Edits the rancher role of an entity: one main row, put into edit or insert when the form is
 * created, plus its signature cards, documents and suspension processes. TPapel supplies the main
 * query and the save; this form adds defaults, checks and the three lists. The lists hang on
 * ID_PECUARISTA, so the actions that add a child row first run PreparaSubRegistro to write the
 * rancher row. The lists use cached updates, while the file contents of cards and documents bypass
 * them and go in by separate statements.
 */
#include "registry/roles/U_Entidade2_Pecuarista.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_ArquivoGuardado.h"
#include "framework/U_Concorrencia.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_Entidade2_Detalhe.h"

TF_Entidade2_Pecuarista* F_Entidade2_Pecuarista = nullptr;

// The column list is empty because Q_PecuaristaAfterInsert already sets ID_ENTIDADE, the one
// column GravaDados would fill from it.
const TEspecPapel kEspecPecuarista = {
    "TF_DetailGrid5", "QUELM_PEC.PECUARISTA", "Q_Pecuarista", "ID_ENTIDADE", "Pecuarista", "/*PRG# 7348*/",
    TRegistroPapel::NaInclusao, {}, "ID_PECUARISTA from QUELM_PEC.SQ_PECUARISTA"};

namespace {

// Shared by every instance of the form: TPapel holds a reference to it, and each save overwrites
// its ID.
TEntidade EntidadePecuarista;

// Registers the opener under ctPecuarista. The unique_ptr keeps the form until ShowModal returns.
// F_Entidade2_Pecuarista only points at it, and the Destroi hook clears that pointer.
const TRegistraFormularioPapel registro(ctPecuarista, [](TF_Entidade2_Detalhe&) {
  std::unique_ptr<TF_Entidade2_Pecuarista> f(ui::Create<TF_Entidade2_Pecuarista>(ui::Application));
  F_Entidade2_Pecuarista = f.get();
  f->ShowModal();
});

// The detail form's hook, installed when the program starts.
const bool instalado = [] {
  TF_Entidade2_Detalhe::AtualizaDocumentoPecuarista = ::AtualizaDocumentoPecuarista;
  return true;
}();

db::TQuery* Consulta(rtl::TComponent* dono, const char* nome, std::vector<std::string> sql) {
  auto* q = ui::New<db::TQuery>(dono, nome);
  q->SetDatabaseName("Data_Base");
  rtl::TStringList linhas;
  for (const std::string& l : sql) linhas.Add(l);
  q->SetSQL(linhas);
  return q;
}

db::TDataSource* Fonte(rtl::TComponent* dono, const char* nome, db::TDataSet* dados) {
  auto* d = ui::New<db::TDataSource>(dono, nome);
  d->SetDataSet(dados);
  return d;
}

// A short-lived statement on "Data_Base".
struct Comando {
  explicit Comando(std::vector<std::string> sql) {
    q.SetDatabaseName("Data_Base");
    rtl::TStringList linhas;
    for (const std::string& l : sql) linhas.Add(l);
    q.SetSQL(linhas);
  }
  // A direct member, so the statement ends with the scope that declared the Comando. Results have
  // to be read before then.
  db::TQuery q;
};

// Callers hand the result straight to a TGravacaoEditor as a reference, so a missing database is
// raised here, with its name in the message.
db::TDatabase& Banco(db::TQuery* q) {
  db::TDatabase* banco = q->Database();
  if (banco == nullptr) db::DatabaseError("Unknown database '" + q->DatabaseName() + "'", q);
  return *banco;
}

bool Editando(const db::TDataSet* q) {
  return q->Active() && (q->State() == db::dsEdit || q->State() == db::dsInsert);
}

// A number of the configuration row (0 when empty).
double Config(const char* coluna) {
  // A null counts as 0, so a setting compared with 1 reads as switched off when it was never
  // filled in.
  const rtl::Variant v = PegaConfig(coluna);
  return v.IsNull() ? 0 : v.AsFloat();
}

void Informa(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtInformation, ui::mbOK); }

void Atencao(const std::string& texto) {
  ui::Application->MessageBox(texto, "Atenção", ui::MB_OK | ui::MB_ICONWARNING);
}

// Accepts both kinds of separator: "C:\docs\a.pdf" gives "a.pdf", and a name without a separator
// comes back whole.
std::string UltimoComponente(const std::string& nome) {
  const size_t corte = nome.find_last_of("/\\");
  return corte == std::string::npos ? nome : nome.substr(corte + 1);
}

// The columns of a role row and the list of "name = :name" for an update.
std::string Lista(const std::vector<const char*>& colunas, const char* prefixo) {
  std::string out;
  for (const char* c : colunas) out += (out.empty() ? "" : ", ") + std::string(prefixo) + c;
  return out;
}

}  // namespace

// ================================================================ documents editor

TF_EntidadePecuaristaDocumentos::TF_EntidadePecuaristaDocumentos(rtl::TComponent* AOwner,
                                                                 TF_Entidade2_Pecuarista& pecuarista)
    : TF_DetailGrid5(AOwner), pecuarista_(pecuarista) {
  SetName("F_EntidadePecuaristaDocumentos");
  SetCaption("Documentos Pecuarista");
  SetBounds(0, 0, 470, 300);
  // The text shown starts with the code, so code 1 with the description X appears as "1-X". The
  // combo box still stores CODIGO alone, its key field.
  Q_Tipo = Consulta(this, "Q_Tipo",
                    {"SELECT /*PRG# 7348*/ CODIGO, CODIGO || '-' || DESCRICAO DESCRICAO",
                     "  FROM QUELM_PEC.V_TIPO_DOC_PECUARISTA_SMGEO ORDER BY CODIGO"});
  Q_Resultado = Consulta(this, "Q_Resultado",
                         {"SELECT /*PRG# 7348*/ CODIGO, DESCRICAO FROM QUELM_PEC.V_RESULT_DOC_PECUARISTA_SMGEO",
                          " ORDER BY CODIGO"});
  DS_Tipo = Fonte(this, "DS_Tipo", Q_Tipo);
  DS_Resultado = Fonte(this, "DS_Resultado", Q_Resultado);
  // The editor has no document query of its own: its fields edit the current row of Q_Documentos
  // in the rancher form, which must therefore outlive it.
  db::TDataSource* documentos = pecuarista.dtsDocumentos;

  auto rotulo = [this](const char* nome, const char* caption, int top) {
    auto* l = ui::New<ui::TLabel>(this, nome, this);
    l->SetCaption(caption);
    l->SetBounds(8, top + 3, 130, 13);
  };
  auto edit = [&](const char* nome, const char* campo, int top, int width) {
    auto* e = ui::New<ui::TDBEdit>(this, nome, this);
    e->SetDataSource(documentos);
    e->SetDataField(campo);
    e->SetBounds(140, top, width, 21);
    return e;
  };
  auto data = [&](const char* nome, const char* campo, int top) {
    auto* e = ui::New<ui::TDBDateEdit>(this, nome, this);
    e->SetDataSource(documentos);
    e->SetDataField(campo);
    e->SetBounds(140, top, 100, 21);
    return e;
  };
  auto lookup = [&](const char* nome, const char* campo, db::TDataSource* lista, int top) {
    auto* c = ui::New<ui::TDBLookupComboBox>(this, nome, this);
    c->SetDataSource(documentos);
    c->SetDataField(campo);
    c->SetListSource(lista);
    c->SetKeyField("CODIGO");
    c->SetListField("DESCRICAO");
    c->SetBounds(140, top, 300, 21);
    return c;
  };
  rotulo("Label1", "Código", 40);
  dbeCodigo = edit("dbeCodigo", "ID_PECUARISTA_DOCUMENTOS", 40, 80);
  // The key comes from the sequence in Q_DocumentosAfterInsert, so it is shown but cannot be
  // typed.
  dbeCodigo->SetReadOnly(true);
  rotulo("Label2", "Descrição", 68);
  dbeDescricao = edit("dbeDescricao", "DESCRICAO", 68, 300);
  rotulo("Label3", "Tipo", 96);
  dblTipo = lookup("dblTipo", "TIPO", DS_Tipo, 96);
  rotulo("Label4", "Arquivo", 124);
  dbeArquivo = edit("dbeArquivo", "NOME_ARQUIVO", 124, 272);
  // btnArquivoClick sets the name together with the file content; typing here would let the two
  // drift apart.
  dbeArquivo->SetReadOnly(true);
  btnArquivo = ui::New<ui::TSpeedButton>(this, "btnArquivo", this);
  btnArquivo->SetCaption("...");
  btnArquivo->SetBounds(416, 123, 23, 22);
  btnArquivo->OnClick = ui::Bind(this, &TF_EntidadePecuaristaDocumentos::btnArquivoClick);
  rotulo("Label5", "Data Validade", 152);
  dbeDataValidade = data("dbeDataValidade", "DATA_VALIDADE", 152);
  rotulo("Label6", "Resultado", 180);
  dblResultado = lookup("dblResultado", "RESULTADO", DS_Resultado, 180);
  rotulo("Label7", "Data Emissão Certidão", 208);
  dbeDataEmissaoCertidao = data("dbeDataEmissaoCertidao", "DATA_EMISSAO_CERTIDAO", 208);
  SetActiveControl(dbeDescricao);
  OnShow = ui::Bind(this, &TF_EntidadePecuaristaDocumentos::FormShow);
}

void TF_EntidadePecuaristaDocumentos::FormShow(rtl::TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  // Closed first so that each showing runs the lookups again and picks up types and results
  // changed in the meantime.
  Q_Tipo->Close();
  Q_Tipo->Open();
  Q_Resultado->Close();
  Q_Resultado->Open();
}

// Stores the chosen file at once instead of waiting for the editor's save. Posting the row writes
// it through Q_DocumentosAfterPost, so the UPDATE finds it even for a new document. The post also
// runs Q_DocumentosBeforePost: a document of type 1 without an emission date is refused before any
// file is stored.
void TF_EntidadePecuaristaDocumentos::btnArquivoClick(rtl::TObject*) {
  ui::TOpenDialog dialogo(this);
  dialogo.SetFilter("Arquivos pdf (*.pdf)|*.pdf");
  if (!dialogo.Execute()) return;
  const std::string arquivo = dialogo.FileName();
  if (rtl::Trim(arquivo).empty() || !rtl::FileExists(arquivo)) return;
  // Read before the savepoint opens and before the post, so a file that cannot be read leaves the
  // document as it was.
  const std::string bytes = rtl::ReadFileBytes(arquivo);
  const std::string nome = UltimoComponente(arquivo);
  db::TQuery* documentos = pecuarista_.Q_Documentos;
  TGravacaoEditor gravacao(Banco(documentos));
  if (Editando(documentos)) documentos->Post();  // writes the row (after post)
  // The post ended the editing, and NOME_ARQUIVO can be assigned further down only in edit.
  documentos->Edit();
  // The statements of updDocumentos name neither ARQUIVO nor NOME_ARQUIVO, so posting the row does
  // not store them; this UPDATE does.
  Comando atualiza({"UPDATE QUELM_PEC.PECUARISTA_DOCUMENTOS SET ARQUIVO = :ARQUIVO , NOME_ARQUIVO = :NOME_ARQUIVO  ",
                    "  WHERE ID_PECUARISTA_DOCUMENTOS = :ID_PECUARISTA_DOCUMENTOS "});
  atualiza.q.ParamByName("ARQUIVO")->SetAsBlob(bytes);
  atualiza.q.ParamByName("NOME_ARQUIVO")->SetAsString(nome);
  atualiza.q.ParamByName("ID_PECUARISTA_DOCUMENTOS")
      ->SetAsFloat(documentos->FieldByName("ID_PECUARISTA_DOCUMENTOS")->AsFloat());
  atualiza.q.ExecSQL();
  // Brings the row on screen in line with the table, which the UPDATE has already changed.
  documentos->FieldByName("NOME_ARQUIVO")->SetAsString(nome);
  documentos->Post();
  gravacao.Commit();
  // Leaves the row in edit, so the user can go on with the other fields.
  documentos->Edit();
}

// ================================================================ rancher form

TF_Entidade2_Pecuarista::TF_Entidade2_Pecuarista(rtl::TComponent* AOwner)
    : TF_DetailGrid5(AOwner), OpcoesRetorno(arquivo_guardado::kOpcoesBaixa) {
  SetName("F_Entidade2_Pecuarista");
  SetCaption("Entidade Pecuarista");
  SetBounds(0, 0, 640, 502);
  // Built before everything else: it creates the query and data source that the controls below
  // bind to, and it sets form events of which some are replaced further down.
  papel_ = std::make_unique<TPapel>(
      *this, kEspecPecuarista, EntidadePecuarista,
      std::vector<std::string>{"SELECT /*PRG# 7348*/ * FROM QUELM_PEC.PECUARISTA WHERE ID_ENTIDADE = :ID_ENTIDADE"});
  Q_Pecuarista = papel_->Consulta;
  DS_Pecuarista = papel_->Fonte;
  static const std::vector<const char*> kColunas = {
      "ID_PECUARISTA", "ID_ENTIDADE", "CPF_CNPJ", "POSSUI_CNPJ", "CNPJ", "UTILIZA_CNPJ_SEFAZ", "DESTACA_FUNRURAL",
      "INCIDENCIA_FUNRURAL", "ALIQUOTA_FUNRURAL", "PREVIDENCIA_CONTRIBUICAO", "TIPO_PESSOA", "NR_LOTE_INICIAL",
      "NR_LOTE_FINAL"};
  std::string valores, atribuicoes;
  for (const std::string c : kColunas) {
    // CNPJ gives ":CNPJ", while PREVIDENCIA_CONTRIBUICAO gives "NVL(:PREVIDENCIA_CONTRIBUICAO,
    // '1')", so insert and update both store '1' for a null. The one loop keeps the values in the
    // order of the column list, on which the INSERT depends.
    const std::string valor = c == "PREVIDENCIA_CONTRIBUICAO" ? "NVL(:" + c + ", '1')" : ":" + c;
    valores += (valores.empty() ? "" : ", ") + valor;
    // The key stays out of the SET list, since the update finds its row by :OLD_ID_PECUARISTA. The
    // list therefore begins with "ID_ENTIDADE = :ID_ENTIDADE".
    if (c != "ID_PECUARISTA") atribuicoes += (atribuicoes.empty() ? "" : ", ") + c + " = " + valor;
  }
  papel_->Atualizacao->SetSQL(db::ukInsert, {"INSERT INTO QUELM_PEC.PECUARISTA (" + Lista(kColunas, "") + ")",
                                             "VALUES (" + valores + ")"});
  papel_->Atualizacao->SetSQL(db::ukModify, {"UPDATE QUELM_PEC.PECUARISTA SET " + atribuicoes,
                                             " WHERE ID_PECUARISTA = :OLD_ID_PECUARISTA"});
  papel_->Atualizacao->SetSQL(db::ukDelete,
                              {"DELETE FROM QUELM_PEC.PECUARISTA WHERE ID_PECUARISTA = :OLD_ID_PECUARISTA"});
  // The insert and open events fire while the form is being created; the check before a post also
  // runs when PreparaSubRegistro posts the row.
  Q_Pecuarista->AfterInsert = ui::Bind(this, &TF_Entidade2_Pecuarista::Q_PecuaristaAfterInsert);
  Q_Pecuarista->AfterOpen = ui::Bind(this, &TF_Entidade2_Pecuarista::Q_PecuaristaAfterOpen);
  Q_Pecuarista->BeforePost = ui::Bind(this, &TF_Entidade2_Pecuarista::Q_PecuaristaBeforePost);

  Q_Previdencia = Consulta(this, "Q_Previdencia",
                           {"SELECT /*PRG# 7348*/ * FROM QUELM_PEC.V_INDICADOR_AQUISICAO_PEC ORDER BY CODIGO"});
  DS_Previdencia = Fonte(this, "DS_Previdencia", Q_Previdencia);

  // The file content is left out, so the list loads without it. AbreCartaoAssinatura reads it for
  // a single card on request.
  Q_CartaoAssinatura = Consulta(
      this, "Q_CartaoAssinatura",
      {"SELECT /*PRG# 7348*/ id_pecuarista_assinatura, id_pecuarista, usuario, data_inclusao, data_vigencia,",
       "       cartao_assinatura_nome",
       "  FROM QUELM_PEC.PECUARISTA_ASSINATURA WHERE id_pecuarista = :id_pecuarista", "/* Clausula WHERE */",
       "/* Clausula ORDER BY */", "ORDER BY data_inclusao"});
  Q_CartaoAssinatura->SetCachedUpdates(true);
  UpdateSQLCartaoAssinatura = ui::New<db::TUpdateSQL>(this, "UpdateSQLCartaoAssinatura");
  UpdateSQLCartaoAssinatura->SetSQL(
      db::ukInsert, {"INSERT INTO QUELM_PEC.PECUARISTA_ASSINATURA (id_pecuarista_assinatura, id_pecuarista, usuario,",
                     "       data_inclusao, data_vigencia, cartao_assinatura_nome)",
                     "VALUES (:id_pecuarista_assinatura, :id_pecuarista, :usuario, :data_inclusao, :data_vigencia,",
                     "        :cartao_assinatura_nome)"});
  // Only data_vigencia and the file name can change; the rancher, the user and the inclusion date
  // stay as inserted.
  UpdateSQLCartaoAssinatura->SetSQL(
      db::ukModify, {"UPDATE QUELM_PEC.PECUARISTA_ASSINATURA SET data_vigencia = :data_vigencia,",
                     "       cartao_assinatura_nome = :cartao_assinatura_nome",
                     " WHERE id_pecuarista_assinatura = :OLD_id_pecuarista_assinatura"});
  UpdateSQLCartaoAssinatura->SetSQL(db::ukDelete, {"DELETE FROM QUELM_PEC.PECUARISTA_ASSINATURA",
                                                   " WHERE id_pecuarista_assinatura = :OLD_id_pecuarista_assinatura"});
  Q_CartaoAssinatura->SetUpdateObject(UpdateSQLCartaoAssinatura);
  DS_CartaoAssinatura = Fonte(this, "DS_CartaoAssinatura", Q_CartaoAssinatura);

  // EXCLUIDO = 0 hides the documents that btnExcluirDocumentoClick only marked. The outer join on
  // R keeps a document in the list while it has no result.
  Q_Documentos = Consulta(
      this, "Q_Documentos",
      {"SELECT /*PRG# 7348*/ D.*, T.CODIGO || ' - ' || T.DESCRICAO DESCRICAO_TIPO, R.DESCRICAO DESCRICAO_RESULTADO",
       "  FROM QUELM_PEC.PECUARISTA_DOCUMENTOS D, QUELM_PEC.V_TIPO_DOC_PECUARISTA_SMGEO T,",
       "       QUELM_PEC.V_RESULT_DOC_PECUARISTA_SMGEO R",
       " WHERE D.ID_PECUARISTA = :ID_PECUARISTA AND D.EXCLUIDO = 0",
       "   AND T.CODIGO = D.TIPO AND R.CODIGO (+) = D.RESULTADO", " ORDER BY D.ID_PECUARISTA_DOCUMENTOS"});
  Q_Documentos->SetCachedUpdates(true);
  updDocumentos = ui::New<db::TUpdateSQL>(this, "updDocumentos");
  updDocumentos->SetSQL(
      db::ukInsert,
      {"INSERT INTO QUELM_PEC.PECUARISTA_DOCUMENTOS (ID_PECUARISTA_DOCUMENTOS, ID_PECUARISTA, DESCRICAO, TIPO,",
       "       DATA_VALIDADE, RESULTADO, DATA_EMISSAO_CERTIDAO, EXCLUIDO, URL_RETORNO_NICEPLANET, ID_INTEGRACAO)",
       "VALUES (:ID_PECUARISTA_DOCUMENTOS, :ID_PECUARISTA, :DESCRICAO, :TIPO, :DATA_VALIDADE, :RESULTADO,",
       "        :DATA_EMISSAO_CERTIDAO, :EXCLUIDO, :URL_RETORNO_NICEPLANET, :ID_INTEGRACAO)"});
  // An edit leaves the file, its name, the return address and ID_INTEGRACAO as they stand in the
  // table.
  updDocumentos->SetSQL(db::ukModify,
                        {"UPDATE QUELM_PEC.PECUARISTA_DOCUMENTOS SET DESCRICAO = :DESCRICAO, TIPO = :TIPO,",
                         "       DATA_VALIDADE = :DATA_VALIDADE, RESULTADO = :RESULTADO,",
                         "       DATA_EMISSAO_CERTIDAO = :DATA_EMISSAO_CERTIDAO, EXCLUIDO = :EXCLUIDO",
                         " WHERE ID_PECUARISTA_DOCUMENTOS = :OLD_ID_PECUARISTA_DOCUMENTOS"});
  updDocumentos->SetSQL(db::ukDelete, {"DELETE FROM QUELM_PEC.PECUARISTA_DOCUMENTOS",
                                       " WHERE ID_PECUARISTA_DOCUMENTOS = :OLD_ID_PECUARISTA_DOCUMENTOS"});
  Q_Documentos->SetUpdateObject(updDocumentos);
  dtsDocumentos = Fonte(this, "dtsDocumentos", Q_Documentos);
  Q_Documentos->AfterInsert = ui::Bind(this, &TF_Entidade2_Pecuarista::Q_DocumentosAfterInsert);
  Q_Documentos->AfterPost = ui::Bind(this, &TF_Entidade2_Pecuarista::Q_DocumentosAfterPost);
  Q_Documentos->BeforePost = ui::Bind(this, &TF_Entidade2_Pecuarista::Q_DocumentosBeforePost);

  // The form owns only the link. Number, type and dates are read from the joined tables, and the
  // statements below write nothing but columns of PECUARISTA_PROCESSO_JUDICIAL.
  Q_Processos = Consulta(
      this, "Q_Processos",
      {"SELECT /*PRG# 7348*/ PP.ID_PECUARISTA_PROC_JUDICIAL, PP.ID_PECUARISTA, PP.ID_REINF_PROCESSO,",
       "       R.CODIGO_TIPO_PROCESSO, R.NUMERO_PROCESSO, R.INICIO_VALIDADE, R.FIM_VALIDADE, V.DESCRICAO TIPO",
       "  FROM QUELM_PEC.PECUARISTA_PROCESSO_JUDICIAL PP, QUELM_FIS.REINF_PROCESSO R,",
       "       QUELM_FIS.V_REINF_TIPO_PROCESSO V",
       " WHERE PP.ID_PECUARISTA = :ID_PECUARISTA AND R.ID_REINF_PROCESSO (+) = PP.ID_REINF_PROCESSO",
       "   AND V.CODIGO (+) = R.CODIGO_TIPO_PROCESSO", " ORDER BY PP.ID_PECUARISTA_PROC_JUDICIAL"});
  Q_Processos->SetCachedUpdates(true);
  upd_Processos = ui::New<db::TUpdateSQL>(this, "upd_Processos");
  upd_Processos->SetSQL(db::ukInsert,
                        {"INSERT INTO QUELM_PEC.PECUARISTA_PROCESSO_JUDICIAL (ID_PECUARISTA_PROC_JUDICIAL,",
                         "       ID_PECUARISTA, ID_REINF_PROCESSO)",
                         "VALUES (:ID_PECUARISTA_PROC_JUDICIAL, :ID_PECUARISTA, :ID_REINF_PROCESSO)"});
  upd_Processos->SetSQL(db::ukModify, {"UPDATE QUELM_PEC.PECUARISTA_PROCESSO_JUDICIAL SET",
                                       "       ID_REINF_PROCESSO = :ID_REINF_PROCESSO",
                                       " WHERE ID_PECUARISTA_PROC_JUDICIAL = :OLD_ID_PECUARISTA_PROC_JUDICIAL"});
  upd_Processos->SetSQL(db::ukDelete, {"DELETE FROM QUELM_PEC.PECUARISTA_PROCESSO_JUDICIAL",
                                       " WHERE ID_PECUARISTA_PROC_JUDICIAL = :OLD_ID_PECUARISTA_PROC_JUDICIAL"});
  Q_Processos->SetUpdateObject(upd_Processos);
  DS_Processos = Fonte(this, "DS_Processos", Q_Processos);
  // Moving in or changing the process list sets the save button again through the frame, which
  // looks at the state of the rancher query, not of this list.
  DS_Processos->OnDataChange = [this](rtl::TObject* s, db::TField* f) { papel_->DataChange(s, f); };
  Q_Processos->AfterInsert = ui::Bind(this, &TF_Entidade2_Pecuarista::Q_ProcessosAfterInsert);
  Q_Processos->BeforePost = ui::Bind(this, &TF_Entidade2_Pecuarista::Q_ProcessosBeforePost);

  // The base's create and show run first; the base's close asks nothing
  // here (no main table).
  OnCreate = ui::Bind(this, &TF_Entidade2_Pecuarista::FormCreate);
  OnShow = ui::Bind(this, &TF_Entidade2_Pecuarista::FormShow);
  OnClose = ui::Bind(static_cast<TF_DetailGrid5*>(this), &TF_DetailGrid5::FormClose);
  // Runs once the rancher query is open. An entity without a rancher row gets a new one, filled by
  // Q_PecuaristaAfterInsert; an existing row goes into edit. The documents editor is created here
  // as well, so the document buttons can use it until Destroi deletes it.
  papel_->PreparaCriacao = [this] {
    if (Q_Pecuarista->IsEmpty())
      Q_Pecuarista->Insert();
    else
      Q_Pecuarista->Edit();
    F_EntidadePecuaristaDocumentos = ui::Create<TF_EntidadePecuaristaDocumentos>(this, *this);
  };
  papel_->Destroi = [this] {
    // AtualizaDocumentoPecuarista or the registered opener may have pointed the variable at
    // another form, so it is cleared only when it still names this one.
    if (F_Entidade2_Pecuarista == this) F_Entidade2_Pecuarista = nullptr;
    delete F_EntidadePecuaristaDocumentos;
    // Cleared after the delete, so that nothing is left pointing at the destroyed editor.
    F_EntidadePecuaristaDocumentos = nullptr;
  };

  // ---- Lot panel
  pnlLoteAbate = ui::New<ui::TPanel>(this, "pnlLoteAbate", this);
  pnlLoteAbate->SetBounds(0, 30, 640, 89);
  auto* gbLotes = ui::New<ui::TGroupBox>(this, "gbLotes", pnlLoteAbate);
  gbLotes->SetCaption("Lotes Abates Reservados");
  gbLotes->SetBounds(8, 4, 300, 50);
  auto rotulo = [this](ui::TWinControl* pai, const char* nome, const char* caption, int left, int top) {
    auto* l = ui::New<ui::TLabel>(this, nome, pai);
    l->SetCaption(caption);
    l->SetBounds(left, top, 120, 13);
    return l;
  };
  auto edit = [this](ui::TWinControl* pai, const char* nome, const char* campo, int left, int top, int width) {
    auto* e = ui::New<ui::TDBEdit>(this, nome, pai);
    e->SetDataSource(DS_Pecuarista);
    e->SetDataField(campo);
    e->SetBounds(left, top, width, 21);
    return e;
  };
  auto caixa = [this](ui::TWinControl* pai, const char* nome, const char* caption, const char* campo, int left,
                      int top, int width) {
    auto* c = ui::New<ui::TDBCheckBox>(this, nome, pai);
    c->SetCaption(caption);
    c->SetDataSource(DS_Pecuarista);
    c->SetDataField(campo);
    // Stored as 1 and 0; FormShow and Q_PecuaristaBeforePost compare these columns with 1.
    c->SetValueChecked("1");
    c->SetValueUnchecked("0");
    c->SetBounds(left, top, width, 17);
    return c;
  };
  auto botao = [this](ui::TWinControl* pai, const char* nome, const char* dica, int left, int top) {
    auto* b = ui::New<ui::TSpeedButton>(this, nome, pai);
    b->SetHint(dica);
    b->SetBounds(left, top, 25, 25);
    return b;
  };
  auto grade = [this](ui::TWinControl* pai, const char* nome, db::TDataSource* fonte,
                      const std::vector<framework::TColunaGrade>& colunas) {
    ui::TDBGrid* g = framework::Grade(this, pai, nome, fonte, colunas);
    g->SetBounds(8, 36, 600, 250);
    return g;
  };
  rotulo(gbLotes, "lblLoteDo", "Lotes do", 8, 22);
  dbeLoteInicial = edit(gbLotes, "dbeLoteInicial", "NR_LOTE_INICIAL", 60, 18, 80);
  rotulo(gbLotes, "lblLoteAo", "ao", 148, 22);
  dbeLoteFinal = edit(gbLotes, "dbeLoteFinal", "NR_LOTE_FINAL", 170, 18, 80);

  // ---- Pages
  PageControl1 = ui::New<ui::TPageControl>(this, "PageControl1", this);
  PageControl1->SetBounds(0, 120, 640, 340);
  auto pagina = [this](const char* nome, const char* caption) {
    auto* t = ui::New<ui::TTabSheet>(this, nome);
    t->SetPageControl(PageControl1);
    t->SetCaption(caption);
    return t;
  };
  tsDados = pagina("tsDados", "Dados");
  tsCartaoAssinatura = pagina("tsCartaoAssinatura", "Cartão Assinatura");
  tsDocumentos = pagina("tsDocumentos", "Documentos");
  tsProcessos = pagina("tsProcessos", "Processos de Suspensão Contribuição");

  rotulo(tsDados, "lblCodigo", "Código", 8, 8);
  dbtCodigo = ui::New<ui::TDBText>(this, "dbtCodigo", tsDados);
  dbtCodigo->SetDataSource(DS_Pecuarista);
  dbtCodigo->SetDataField("ID_PECUARISTA");
  dbtCodigo->SetBounds(60, 8, 80, 17);
  lblCPF_CNPJ = rotulo(tsDados, "lblCPF_CNPJ", "CPF", 8, 36);
  dbeCPF_CNPJ = edit(tsDados, "dbeCPF_CNPJ", "CPF_CNPJ", 90, 32, 140);
  SetActiveControl(dbeCPF_CNPJ);
  gbCNPJ = ui::New<ui::TGroupBox>(this, "gbCNPJ", tsDados);
  gbCNPJ->SetCaption(" CNPJ ");
  gbCNPJ->SetBounds(8, 60, 610, 70);
  dbcPossuiCNPJ = caixa(gbCNPJ, "dbcPossuiCNPJ", "Utilizar na Emissão da Contra Nota ", "POSSUI_CNPJ", 160, 18, 250);
  dbeCNPJ = edit(gbCNPJ, "dbeCNPJ", "CNPJ", 8, 16, 140);
  dbcUtilizaCnpjSefaz = caixa(gbCNPJ, "dbcUtilizaCnpjSefaz",
                              "Utilizar na Validação de Chave de Acesso no Recebimento de Animais", "UTILIZA_CNPJ_SEFAZ",
                              8, 44, 440);
  dbcDestacaFunrural = caixa(tsDados, "dbcDestacaFunrural", "Destaca Funrural", "DESTACA_FUNRURAL", 8, 140, 130);
  dbcDestacaFunrural->OnClick = ui::Bind(this, &TF_Entidade2_Pecuarista::dbcDestacaFunruralClick);
  dbrgIncidencia = ui::New<ui::TDBRadioGroup>(this, "dbrgIncidencia", tsDados);
  dbrgIncidencia->Items().Add("Incidência sobre Receita de Comercialização");
  dbrgIncidencia->Items().Add("Incidência sobre Folha de Pagamento");
  // Values pair with the items by position: index 0 stores R and index 1 stores F.
  // habilitaFunrural depends on this order, because it opens the rate for an index above 0.
  dbrgIncidencia->Values().Add("R");
  dbrgIncidencia->Values().Add("F");
  dbrgIncidencia->SetDataSource(DS_Pecuarista);
  dbrgIncidencia->SetDataField("INCIDENCIA_FUNRURAL");
  dbrgIncidencia->SetBounds(140, 134, 300, 56);
  dbrgIncidencia->OnClick = ui::Bind(this, &TF_Entidade2_Pecuarista::dbrgIncidenciaClick);
  rotulo(tsDados, "lblAliquota", "Reter na Fonte", 450, 140);
  dbeAliquota = edit(tsDados, "dbeAliquota", "ALIQUOTA_FUNRURAL", 450, 156, 60);
  rotulo(tsDados, "lblPercentual", "%", 514, 160);
  rotulo(tsDados, "lblPrevidencia", "Previdência", 8, 200);
  dblPrevidencia = ui::New<ui::TDBLookupComboBox>(this, "dblPrevidencia", tsDados);
  dblPrevidencia->SetDataSource(DS_Pecuarista);
  dblPrevidencia->SetDataField("PREVIDENCIA_CONTRIBUICAO");
  dblPrevidencia->SetListSource(DS_Previdencia);
  dblPrevidencia->SetKeyField("CODIGO");
  dblPrevidencia->SetListField("DESCRICAO");
  dblPrevidencia->SetBounds(90, 196, 520, 21);
  dbrgTipoPessoa = ui::New<ui::TDBRadioGroup>(this, "dbrgTipoPessoa", tsDados);
  dbrgTipoPessoa->SetCaption("Tipo Pessoa");
  for (const char* item :
       {"Pessoa Jurídica Agropecuária", "Pessoa Jurídica Cooperativa", "Pessoa Física", "Pessoa Jurídica em Geral"})
    dbrgTipoPessoa->Items().Add(item);
  // Pairs with the captions above by position: A for Agropecuária, C for Cooperativa, F for Física
  // and J for em Geral. Both lists have to change together.
  for (const char* valor : {"A", "C", "F", "J"}) dbrgTipoPessoa->Values().Add(valor);
  dbrgTipoPessoa->SetColumns(2);
  dbrgTipoPessoa->SetDataSource(DS_Pecuarista);
  dbrgTipoPessoa->SetDataField("TIPO_PESSOA");
  dbrgTipoPessoa->SetBounds(8, 226, 610, 60);

  btnIncluirCartaoAssinatura = botao(tsCartaoAssinatura, "btnIncluirCartaoAssinatura", "Inclui Cartão de Assinatura", 8, 6);
  btnArquivo = botao(tsCartaoAssinatura, "btnArquivo", "Visualizar Cartão de Assinatura", 36, 6);
  btnExcluiCartaoAssinatura = botao(tsCartaoAssinatura, "btnExcluiCartaoAssinatura", "Exclui Cartão de Assinatura", 64, 6);
  btnIncluirCartaoAssinatura->OnClick = [this](rtl::TObject*) { IncluiCartaoAssinatura(); };
  btnArquivo->OnClick = [this](rtl::TObject*) { AbreCartaoAssinatura(); };
  btnExcluiCartaoAssinatura->OnClick = ui::Bind(this, &TF_Entidade2_Pecuarista::btnExcluiCartaoAssinaturaClick);
  grdCartaoAssinatura = grade(tsCartaoAssinatura, "grdCartaoAssinatura", DS_CartaoAssinatura,
                              {{"usuario", "Usuário"}, {"data_inclusao", "Data Inclusão"},
                               {"data_vigencia", "Data Vigência"}, {"cartao_assinatura_nome", "Cartão Assinatura"}});
  grdCartaoAssinatura->OnTitleClick = ui::Bind(static_cast<TF_DetailGrid5*>(this), &TF_DetailGrid5::CliqueTitulo);

  btnInserirDocumento = botao(tsDocumentos, "btnInserirDocumento", "Incluir arquivo", 8, 6);
  btnAlterarDocumentos = botao(tsDocumentos, "btnAlterarDocumentos", "Altera Item", 36, 6);
  btnExcluirDocumento = botao(tsDocumentos, "btnExcluirDocumento", "Excluir Arquivo", 64, 6);
  btnInserirDocumento->OnClick = ui::Bind(this, &TF_Entidade2_Pecuarista::btnInserirDocumentoClick);
  btnAlterarDocumentos->OnClick = ui::Bind(this, &TF_Entidade2_Pecuarista::btnAlterarDocumentosClick);
  btnExcluirDocumento->OnClick = ui::Bind(this, &TF_Entidade2_Pecuarista::btnExcluirDocumentoClick);
  grdDocumentos = grade(tsDocumentos, "grdDocumentos", dtsDocumentos,
                        {{"DESCRICAO", "Descrição"},
                         {"NOME_ARQUIVO", "Nome Arquivo"},
                         {"DESCRICAO_TIPO", "Tipo"},
                         {"DATA_VALIDADE", "Data Validade"},
                         {"DESCRICAO_RESULTADO", "Resultado"},
                         {"DATA_EMISSAO_CERTIDAO", "Data Emissão Certidão"},
                         {"URL_RETORNO_NICEPLANET", "Arquivo Retorno NicePlanet"}});
  grdDocumentos->OnCellClick = ui::Bind(this, &TF_Entidade2_Pecuarista::grdDocumentosCellClick);
  grdDocumentos->OnDblClick = [this](rtl::TObject* s) { btnAlterarDocumentosClick(s); };

  SpeedButton1 = botao(tsProcessos, "SpeedButton1", "Incluir Processo", 8, 6);
  SpeedButton2 = botao(tsProcessos, "SpeedButton2", "Excluir Processo", 36, 6);
  SpeedButton1->OnClick = ui::Bind(this, &TF_Entidade2_Pecuarista::SpeedButton1Click);
  SpeedButton2->OnClick = ui::Bind(this, &TF_Entidade2_Pecuarista::SpeedButton2Click);
  grdProcessos = grade(tsProcessos, "grdProcessos", DS_Processos,
                       {{"NUMERO_PROCESSO", "Processo"},
                        {"TIPO", "Tipo"},
                        {"INICIO_VALIDADE", "Inicio Validade"},
                        {"FIM_VALIDADE", "Fim Validade"}});
  grdProcessos->SetOptions(grdProcessos->Options() | ui::dgMultiSelect);
}

// Already valid for a row not yet saved, because the key is assigned on insert. The child lists
// and their new rows all take their rancher from here.
double TF_Entidade2_Pecuarista::IdPecuarista() const { return Q_Pecuarista->FieldByName("ID_PECUARISTA")->AsFloat(); }

void TF_Entidade2_Pecuarista::FormCreate(rtl::TObject* Sender) {
  // The base goes first; the frame then opens the rancher query, which fires Q_PecuaristaAfterOpen
  // and afterwards the PreparaCriacao hook.
  TF_DetailGrid5::FormCreate(Sender);
  papel_->FormCreate(Sender);
}

void TF_Entidade2_Pecuarista::FormShow(rtl::TObject* Sender) {
  // The order counts. papel_->FormShow sets the enabled state of the form's components, so
  // habilitaFunrural has to follow it, or the rate would be enabled again. The lists are reopened
  // after that, and the save button is settled last.
  TF_DetailGrid5::FormShow(Sender);
  PageControl1->SetActivePage(tsDados);
  Reabre(Q_Previdencia);
  const bool lotes = Config("LOTES_ABATE_MANUAL_RESERVADOS") == 1;
  pnlLoteAbate->SetVisible(lotes);
  // Without the lot panel the form is lower by the panel's height: 502 - 89 = 413.
  SetHeight(lotes ? 502 : 413);
  papel_->FormShow(Sender);
  if (Q_Pecuarista->State() == db::dsEdit)
    habilitaFunrural(Q_Pecuarista->FieldByName("DESTACA_FUNRURAL")->AsFloat() == 1);
  ReabreListas();
  // Opening the lists runs the data-change handler: "Grava" waits for the
  // user's first change, as on every role form.
  if (CampoEntidade("ATIVA").AsFloat() != 0) B_Grava->SetEnabled(false);
}

void TF_Entidade2_Pecuarista::Reabre(db::TQuery* q) {
  // Closing first makes Open run the statement again and show what the table holds now.
  q->Close();
  q->Open();
}

void TF_Entidade2_Pecuarista::ReabreListas() {
  for (db::TQuery* q : {Q_CartaoAssinatura, Q_Documentos, Q_Processos}) {
    q->Close();
    // Each name is spelled as in the SQL of its query: the signature cards use lower case, the
    // other two lists upper case.
    const std::string parametro = q == Q_CartaoAssinatura ? "id_pecuarista" : "ID_PECUARISTA";
    q->ParamByName(parametro)->SetAsFloat(IdPecuarista());
    q->Open();
  }
}

// Fills a new rancher row from the entity and with defaults. The key is drawn here and not at the
// save, so the child lists have a value for their parameter from the start.
void TF_Entidade2_Pecuarista::Q_PecuaristaAfterInsert(db::TDataSet* DataSet) {
  DataSet->FieldByName("ID_PECUARISTA")->SetAsFloat(ProximoSequencial("QUELM_PEC.SQ_PECUARISTA"));
  DataSet->FieldByName("ID_ENTIDADE")->SetValue(CampoEntidade("ID_ENTIDADE"));
  DataSet->FieldByName("CPF_CNPJ")->SetValue(CampoEntidade("CPF_CNPJ"));
  // The two lot numbers start at 0, which Q_PecuaristaBeforePost refuses while
  // LOTES_ABATE_MANUAL_RESERVADOS is 1; the user then has to enter a range before the row can be
  // posted.
  for (const char* c :
       {"DESTACA_FUNRURAL", "POSSUI_CNPJ", "UTILIZA_CNPJ_SEFAZ", "NR_LOTE_INICIAL", "NR_LOTE_FINAL", "ALIQUOTA_FUNRURAL"})
    DataSet->FieldByName(c)->SetAsInteger(0);
  DataSet->FieldByName("INCIDENCIA_FUNRURAL")->SetAsString("R");
  DataSet->FieldByName("PREVIDENCIA_CONTRIBUICAO")->SetAsString("1");
  const std::string tipo = rtl::VarToStr(CampoEntidade("TIPO_ENTIDADE"));
  // F and J are taken over from the entity; any other type, or none, becomes F. A and C are
  // therefore always a choice made by the user.
  DataSet->FieldByName("TIPO_PESSOA")->SetAsString(tipo == "F" || tipo == "J" ? tipo : "F");
}

void TF_Entidade2_Pecuarista::Q_PecuaristaAfterOpen(db::TDataSet* DataSet) {
  // When the configuration table has no row, both masks stay empty and the fields are shown
  // without one.
  Comando mascaras({"select /*PRG# 7348*/ mascara_cnpj, mascara_cpf from quelm.config_quelm"});
  mascaras.q.Open();
  const std::string cnpj = mascaras.q.IsEmpty() ? "" : mascaras.q.FieldByName("mascara_cnpj")->AsString();
  const std::string cpf = mascaras.q.IsEmpty() ? "" : mascaras.q.FieldByName("mascara_cpf")->AsString();
  TF_Entidade2_Detalhe* detalhe = F_Entidade2_Detalhe;
  // Without a detail form the code falls back to index 0 and the Brazilian settings, so the label
  // reads CNPJ.
  const int forma = detalhe != nullptr ? detalhe->dbrgFormaJuridica->ItemIndex() : 0;
  const bool brasil =
      detalhe == nullptr || detalhe->Q_ConfigQuelm->FieldByName("CODIGO_PAIS_EMPRESA")->AsFloat() == 55;
  // Dereferences detalhe without a test. That holds because it is called only when brasil is
  // false, and brasil is true whenever detalhe is null; keep that order in the conditions below.
  auto config = [&](const char* coluna) {
    return rtl::VarToStr(detalhe->Q_ConfigQuelm->FieldByName(coluna)->Value());
  };
  // Kept for a legal form other than 0 and 1, which also gets no mask.
  std::string rotulo = "NºDocumento", mascara;
  if (forma == 0) {
    // Index 0 is a company, index 1 below a person. Abroad the label comes from the configuration
    // and falls back to CNPJ or CPF when it is empty; the mask has no such fallback.
    rotulo = brasil || config("NOMENCLATURA_REGISTRO_EXTERIOR").empty() ? "CNPJ"
                                                                         : config("NOMENCLATURA_REGISTRO_EXTERIOR");
    mascara = brasil ? cnpj : config("EXTERIOR_MASCARA_PESSOA_JURID");
  } else if (forma == 1) {
    rotulo = brasil || config("EXTERIOR_NOMENCLATURA_FISICA").empty() ? "CPF" : config("EXTERIOR_NOMENCLATURA_FISICA");
    mascara = brasil ? cpf : config("EXTERIOR_MASCARA_PESSOA_FISICA");
  }
  lblCPF_CNPJ->SetCaption(rotulo);
  DataSet->FieldByName("CPF_CNPJ")->EditMask = mascara;
  DataSet->FieldByName("CNPJ")->EditMask = cnpj;
  // The cast gives null for a field that is not numeric, and its display format is then left
  // alone.
  if (auto* taxa = dynamic_cast<db::TNumericField*>(DataSet->FieldByName("ALIQUOTA_FUNRURAL")))
    taxa->DisplayFormat = "##0.00";
}

// Refuses a rancher row before it is posted. Each refusal shows its message and calls rtl::Abort,
// so later rules are not reached and the row stays in the editor. PreparaSubRegistro posts too, so
// the same rules hold back an action on a child list.
void TF_Entidade2_Pecuarista::Q_PecuaristaBeforePost(db::TDataSet* DataSet) {
  const std::string documento = DataSet->FieldByName("CPF_CNPJ")->AsString();
  // The country decides which document check applies: other than 55 the RUC digit, with 55 the
  // CNPJ. Each also needs its own setting at 1, so with both settings off no document is checked.
  if (Config("CODIGO_PAIS_EMPRESA") != 55) {
    if (Config("VALIDA_RUC_REGISTRO_EXTERIOR") == 1 &&
        DataSet->FieldByName("TIPO_PESSOA")->AsString() != "F" && !documento.empty()) {
      Comando dv({"SELECT /*PRG#4370*/ quelm_ven.pkg_entidade.Pa_Calcular_Dv_11_A(quelm.so_numero(:numero)) digito "
                  "FROM dual"});
      // The last character is the check digit: "1234-5" sends "1234-" and compares the answer with
      // "5". The test for an empty document above keeps size() - 1 from wrapping around.
      dv.q.ParamByName("numero")->SetAsString(documento.substr(0, documento.size() - 1));
      dv.q.Open();
      if (dv.q.FieldByName("digito")->AsString() != documento.substr(documento.size() - 1)) {
        Informa("Dígito Verificador do RUC inválido! ");
        rtl::Abort();
      }
    }
  } else if (DataSet->FieldByName("POSSUI_CNPJ")->AsFloat() == 1 && Config("VALIDAR_CNPJ_CPF") == 1) {
    // Reached only when POSSUI_CNPJ is 1 and VALIDAR_CNPJ_CPF is on. The database function judges
    // the number, and an answer of N stops the post.
    Comando valido({"select /*PRG#4370*/ quelm_mat.cnpj(:cnpj) \"valido\" from dual"});
    valido.q.ParamByName("cnpj")->SetAsString(DataSet->FieldByName("CNPJ")->AsString());
    valido.q.Open();
    if (valido.q.FieldByName("valido")->AsString() == "N" || documento == "99.999.999/9999-99") {
      Atencao("CNPJ Inválido!");
      // The box can be out of reach, for instance while another page is in front, so focus is set
      // only when it can take it.
      if (dbeCNPJ->CanFocus()) dbeCNPJ->SetFocus();
      rtl::Abort();
    }
  }
  // The same setting shows the lot panel in FormShow, so the numbers are demanded only when the
  // user can enter them.
  if (Config("LOTES_ABATE_MANUAL_RESERVADOS") == 1) {
    const db::TField* inicial = DataSet->FieldByName("NR_LOTE_INICIAL");
    const db::TField* final = DataSet->FieldByName("NR_LOTE_FINAL");
    // The first rule that fails is the one reported, the initial number before the final one. An
    // empty number is refused like 0, and a range of a single lot, such as 5 to 5, passes.
    const char* recusa = nullptr;
    if (inicial->IsNull() || inicial->AsFloat() <= 0)
      recusa = "Atenção! O campo Lote Inicial deve conter valor maior que Zero. ";
    else if (final->IsNull() || final->AsFloat() <= 0)
      recusa = "Atenção! O campo Lote Final deve conter valor maior que Zero. ";
    else if (final->AsFloat() < inicial->AsFloat())
      recusa = "Atenção! O lote Inicial não pode ser menor que o Final! ";
    if (recusa != nullptr) {
      Informa(recusa);
      rtl::Abort();
    }
  }
}

// Keeps the rate in step with the check box and the incidence. With the box checked and F chosen
// the rate can be typed. With the box checked and R chosen it is set to 0 and locked. Both click
// handlers pass the state of the check box, so a change to either control runs the same rules.
void TF_Entidade2_Pecuarista::habilitaFunrural(bool status) {
  const bool editando = Editando(Q_Pecuarista);
  auto zera = [&] {
    // Fields may be assigned only in edit or insert; otherwise just the controls change.
    if (!editando) return;
    Q_Pecuarista->FieldByName("ALIQUOTA_FUNRURAL")->SetAsInteger(0);
    Q_Pecuarista->FieldByName("INCIDENCIA_FUNRURAL")->SetAsString("R");
  };
  auto taxa = [&](bool habilita) {
    dbeAliquota->SetEnabled(habilita);
    dbeAliquota->SetColor(habilita ? ui::clWindow : ui::clBtnFace);
  };
  dbrgIncidencia->SetReadOnly(!status);
  taxa(status);
  if (!status) zera();
  // The index is 1 for F, 0 for R and -1 when nothing is chosen, so only F opens the rate.
  if (dbrgIncidencia->ItemIndex() > 0) {
    taxa(true);
  } else {
    zera();
    taxa(false);
  }
}

void TF_Entidade2_Pecuarista::dbcDestacaFunruralClick(rtl::TObject*) { habilitaFunrural(dbcDestacaFunrural->Checked()); }

void TF_Entidade2_Pecuarista::dbrgIncidenciaClick(rtl::TObject*) { habilitaFunrural(dbcDestacaFunrural->Checked()); }

void TF_Entidade2_Pecuarista::PreparaSubRegistro() {
  // Outside edit and insert there is no pending rancher row to write, and the child action can go
  // on.
  if (!Editando(Q_Pecuarista)) return;
  // Child rows refer to ID_PECUARISTA, so the rancher row has to reach the table before them. Post
  // runs Q_PecuaristaBeforePost, and a refusal there raises and ends the calling action too.
  Q_Pecuarista->Post();
  Q_Pecuarista->ApplyUpdates();
  // Returns to edit, the state PreparaCriacao set up, so the user can keep changing the rancher
  // row after the child action.
  Q_Pecuarista->Edit();
}

// ---- Signature cards

void TF_Entidade2_Pecuarista::IncluiCartaoAssinatura() {
  ui::TOpenDialog dialogo(this);
  dialogo.SetFilter("|*.txt||*.pdf||*.doc||*.xls");
  if (!dialogo.Execute()) return;
  // Stands before the try, so a refused rancher row shows up with its own message and not as a
  // problem with the card.
  PreparaSubRegistro();
  db::TDatabase& banco = Banco(Q_CartaoAssinatura);
  try {
    // The card goes in whole or not at all, inside the open transaction.
    TGravacaoEditor gravacao(banco);
    // Read before anything is written, so an unreadable file leaves the earlier cards without an
    // end. Being inside the try, it is reported like the other failures.
    const std::string bytes = rtl::ReadFileBytes(dialogo.FileName());
    // Ends the cards still in force by giving them the current time. It must come before the
    // insert: the new card is stored with data_vigencia null, and the same UPDATE run later would
    // end it as well.
    Comando fecha({"UPDATE /*PRG# 7348*/ QUELM_PEC.PECUARISTA_ASSINATURA SET data_vigencia = sysdate",
                   " WHERE id_pecuarista = :id_pecuarista AND data_vigencia IS NULL"});
    fecha.q.ParamByName("id_pecuarista")->SetAsFloat(IdPecuarista());
    fecha.q.ExecSQL();
    // Kept in a variable because the insert and the UPDATE of the file further down have to meet
    // on the same row.
    const double id = ProximoSequencial("QUELM_PEC.SQ_PECUARISTA_ASSINATURA");
    Q_CartaoAssinatura->Insert();
    Q_CartaoAssinatura->FieldByName("id_pecuarista_assinatura")->SetAsFloat(id);
    Q_CartaoAssinatura->FieldByName("id_pecuarista")->SetAsFloat(IdPecuarista());
    Q_CartaoAssinatura->FieldByName("usuario")->SetAsString(UsuarioAtual());
    Q_CartaoAssinatura->FieldByName("data_inclusao")->SetAsDateTime(DataHoraServidor());
    Q_CartaoAssinatura->FieldByName("cartao_assinatura_nome")->SetAsString(UltimoComponente(dialogo.FileName()));
    Q_CartaoAssinatura->Post();
    Q_CartaoAssinatura->ApplyUpdates();
    // The cached insert has no column for the file content, so it is added once ApplyUpdates has
    // created the row.
    Comando arquivo({"UPDATE /*PRG# 7348*/ QUELM_PEC.PECUARISTA_ASSINATURA",
                     "   SET cartao_assinatura_arquivo = :cartao_assinatura_arquivo",
                     " WHERE id_pecuarista_assinatura = :id_pecuarista_assinatura"});
    arquivo.q.ParamByName("cartao_assinatura_arquivo")->SetAsBlob(bytes);
    arquivo.q.ParamByName("id_pecuarista_assinatura")->SetAsFloat(id);
    arquivo.q.ExecSQL();
    gravacao.Commit();
  } catch (const std::exception& e) {
    // gravacao has left its scope by now. What remains is the inserted row in the cache, which is
    // dropped before the list is read again.
    Q_CartaoAssinatura->CancelUpdates();
    Reabre(Q_CartaoAssinatura);
    ui::MessageDlg(TextoGravacao(e, std::string("Problemas ao Incluir o Cartão de Assinatura \r") + e.what()),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  // Waits for the commit, so that a failure above still finds the cached row to cancel.
  Q_CartaoAssinatura->CommitUpdates();
  Reabre(Q_CartaoAssinatura);
}

void TF_Entidade2_Pecuarista::AbreCartaoAssinatura() {
  // nome stays empty when the list is closed or empty, when the card is no longer in the table and
  // when it has no name. All these cases end in the same message below.
  std::string nome, bytes;
  if (Q_CartaoAssinatura->Active() && !Q_CartaoAssinatura->IsEmpty()) {
    Comando cartao({"SELECT /*PRG# 7348*/ cartao_assinatura_nome, cartao_assinatura_arquivo",
                    "  FROM QUELM_PEC.PECUARISTA_ASSINATURA WHERE id_pecuarista_assinatura = :id"});
    cartao.q.ParamByName("id")->SetAsFloat(Q_CartaoAssinatura->FieldByName("id_pecuarista_assinatura")->AsFloat());
    cartao.q.Open();
    if (!cartao.q.IsEmpty()) {
      nome = cartao.q.FieldByName("cartao_assinatura_nome")->AsString();
      bytes = cartao.q.FieldByName("cartao_assinatura_arquivo")->AsString();
    }
  }
  if (rtl::Trim(nome).empty()) {
    Informa("Cartão de Assinatura não anexado! Verifique.");
    return;
  }
  try {
    arquivo_guardado::GravaEAbre(nome, bytes, arquivo_guardado::kDocumentos);
  } catch (const std::exception&) {
    // The user gets one text whatever went wrong while writing or opening the file; the original
    // cause is not passed on.
    throw rtl::Exception("Erro ao Abrir o Cartão de Assinatura!");
  }
}

void TF_Entidade2_Pecuarista::btnExcluiCartaoAssinaturaClick(rtl::TObject*) {
  if (!Q_CartaoAssinatura->Active() || Q_CartaoAssinatura->IsEmpty()) return;
  // The base's deletion: question, then delete and apply in its savepoint.
  ExcluiRegistro(Q_CartaoAssinatura, true, 0);
}

// ---- Documents

void TF_Entidade2_Pecuarista::btnInserirDocumentoClick(rtl::TObject*) {
  // The new document takes its ID_PECUARISTA from the rancher row, which must be in the table
  // before the document is.
  PreparaSubRegistro();
  F_EntidadePecuaristaDocumentos->NovoRegistro(Q_Documentos);
  // The descriptions of type and result come from joined tables, so the list is read again to show
  // them for the new row.
  Reabre(Q_Documentos);
}

void TF_Entidade2_Pecuarista::btnAlterarDocumentosClick(rtl::TObject*) {
  if (!Q_Documentos->Active() || Q_Documentos->IsEmpty()) return;
  PreparaSubRegistro();
  // A document with an ID_INTEGRACAO can no longer be changed. It can still be taken off the list,
  // where btnExcluirDocumentoClick marks it instead of deleting it.
  if (Q_Documentos->FieldByName("ID_INTEGRACAO")->AsFloat() != 0) {
    Informa("Já foi integrado a NicePlanet");
    rtl::Abort();
  }
  F_EntidadePecuaristaDocumentos->AlteraRegistro(Q_Documentos);
  Reabre(Q_Documentos);
}

void TF_Entidade2_Pecuarista::btnExcluirDocumentoClick(rtl::TObject*) {
  if (!Q_Documentos->Active() || Q_Documentos->IsEmpty()) return;
  if (ui::MessageDlg("Deseja excluir registro?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  {
    // Declared outside the try, so it still exists while the handler cancels the cached change,
    // and goes when the rethrown error leaves this block.
    TGravacaoEditor gravacao(Banco(Q_Documentos));
    try {
      // An integrated document stays in the table with EXCLUIDO at 1 and vanishes from the list
      // through its WHERE clause; any other document is really deleted.
      if (Q_Documentos->FieldByName("ID_INTEGRACAO")->AsFloat() != 0) {
        Q_Documentos->Edit();
        Q_Documentos->FieldByName("EXCLUIDO")->SetAsInteger(1);
        Q_Documentos->Post();
      } else {
        Q_Documentos->Delete();
      }
      // Delete fires no post event, so this call is what writes the deletion. The marking has
      // already been applied by Q_DocumentosAfterPost.
      Q_Documentos->ApplyUpdates();
      gravacao.Commit();
    } catch (...) {
      Q_Documentos->CancelUpdates();
      throw;
    }
  }
  Q_Documentos->CommitUpdates();
  Reabre(Q_Documentos);
}

void TF_Entidade2_Pecuarista::Q_DocumentosAfterInsert(db::TDataSet* DataSet) {
  DataSet->FieldByName("ID_PECUARISTA_DOCUMENTOS")->SetAsFloat(ProximoSequencial("QUELM_PEC.SQ_PECUARISTA_DOCUMENTOS"));
  DataSet->FieldByName("ID_PECUARISTA")->SetAsFloat(IdPecuarista());
  // The list and the same-day check both select EXCLUIDO = 0, so a document without this value
  // would appear in neither.
  DataSet->FieldByName("EXCLUIDO")->SetAsInteger(0);
}

// Makes each post an immediate write. btnArquivoClick relies on that: its UPDATE needs the row to
// be in the table already.
void TF_Entidade2_Pecuarista::Q_DocumentosAfterPost(db::TDataSet*) { Q_Documentos->ApplyUpdates(); }

void TF_Entidade2_Pecuarista::Q_DocumentosBeforePost(db::TDataSet* DataSet) {
  // A document being marked as deleted is not checked, so an incomplete one can still be removed.
  if (DataSet->FieldByName("EXCLUIDO")->AsFloat() == 1) return;
  const double tipo = DataSet->FieldByName("TIPO")->AsFloat();
  // Abort raises, so a call to this never returns and the checks after it may assume that the
  // earlier ones passed.
  auto recusa = [](const char* texto) {
    Informa(texto);
    rtl::Abort();
  };
  // Types 2 and 4 need only the validity date. Type 1 needs the emission date, the result and a
  // day on which the rancher has no other such document. The remaining types pass without a check.
  if ((tipo == 2 || tipo == 4) && DataSet->FieldByName("DATA_VALIDADE")->IsNull())
    recusa("Informe a Data de Validade! ");
  if (tipo != 1) return;
  if (DataSet->FieldByName("DATA_EMISSAO_CERTIDAO")->IsNull()) recusa("Informe a Data de Emissão Certidão! ");
  if (DataSet->FieldByName("RESULTADO")->IsNull()) recusa("Informe o Resultado! ");
  // TRUNC drops the time, so two documents issued on one day at 09:00 and 17:00 collide. The row's
  // own key is left out, otherwise saving an existing document again would collide with itself.
  // Documents marked as deleted do not count.
  Comando mesmoDia({"SELECT /*PRG# 7348*/ COUNT(*) QUANTIDADE FROM QUELM_PEC.PECUARISTA_DOCUMENTOS",
                    " WHERE ID_PECUARISTA = :ID_PECUARISTA AND ID_PECUARISTA_DOCUMENTOS <> :ID",
                    "   AND TIPO = :TIPO AND EXCLUIDO = 0",
                    "   AND TRUNC(DATA_EMISSAO_CERTIDAO) = TRUNC(:DATA_EMISSAO_CERTIDAO)"});
  mesmoDia.q.ParamByName("ID_PECUARISTA")->SetAsFloat(DataSet->FieldByName("ID_PECUARISTA")->AsFloat());
  mesmoDia.q.ParamByName("ID")->SetAsFloat(DataSet->FieldByName("ID_PECUARISTA_DOCUMENTOS")->AsFloat());
  mesmoDia.q.ParamByName("TIPO")->SetAsFloat(tipo);
  mesmoDia.q.ParamByName("DATA_EMISSAO_CERTIDAO")
      ->SetAsDateTime(DataSet->FieldByName("DATA_EMISSAO_CERTIDAO")->AsDateTime());
  mesmoDia.q.Open();
  if (mesmoDia.q.FieldByName("QUANTIDADE")->AsFloat() > 0)
    recusa("Não é possível inserir este documento, pois já existe outro documento com a mesma data de emissão "
           "certidão! ");
}

void TF_Entidade2_Pecuarista::grdDocumentosCellClick(rtl::TObject*, ui::TColumn* Column) {
  // Only this column opens a file on a single click; the double click is bound to the editing of
  // the row.
  if (Column != nullptr && Column->FieldName() == "URL_RETORNO_NICEPLANET") AbreArquivoRetorno();
}

void TF_Entidade2_Pecuarista::AbreArquivoRetorno() {
  if (!Q_Documentos->Active() || Q_Documentos->IsEmpty()) return;
  const std::string endereco = rtl::Trim(Q_Documentos->FieldByName("URL_RETORNO_NICEPLANET")->AsString());
  // A document without a return address is normal, so the click passes silently. A missing file
  // name is reported, because the download below needs one.
  if (endereco.empty()) return;
  const std::string nome = rtl::Trim(Q_Documentos->FieldByName("NOME_ARQUIVO")->AsString());
  if (nome.empty()) {
    Informa("Documento sem nome de arquivo! Verifique.");
    return;
  }
  arquivo_guardado::BaixaEAbre(endereco, nome, arquivo_guardado::kDocumentos, OpcoesRetorno);
}

// ---- Suspension processes

void TF_Entidade2_Pecuarista::SpeedButton1Click(rtl::TObject*) {
  // Comes first so that the rancher row exists for the link. It runs even if the user then leaves
  // the search without a choice.
  PreparaSubRegistro();
  if (F_PesquisaGlobal5 == nullptr) return;
  // Processes already linked to this rancher are not offered. Q_ProcessosBeforePost tests the same
  // again when the link is posted, since the table may have changed in between.
  const rtl::Variant escolhido = F_PesquisaGlobal5->Open(
      "select /*PRG# 7348*/ r.id_reinf_processo \"Chave Processo\", r.numero_processo \"Número Processo\","
      " r.codigo_empresa \"Empresa\", r.inicio_validade \"Início Validade\", r.fim_validade \"Fim Validade\""
      " from QUELM_FIS.REINF_PROCESSO r where not exists (select 1 from QUELM_PEC.PECUARISTA_PROCESSO_JUDICIAL p"
      " where p.id_pecuarista = " +
          rtl::FloatToStr(IdPecuarista()) + " and p.id_reinf_processo = r.id_reinf_processo)",
      1, 2, 3, pgWordSearch, "");
  if (rtl::VarIsNull(escolhido) || rtl::VarIsEmpty(escolhido)) return;
  TGravacaoEditor gravacao(Banco(Q_Processos));
  // A link still being edited is posted and written before the new one is inserted.
  if (Editando(Q_Processos)) Q_Processos->Post();
  Q_Processos->ApplyUpdates();
  // Insert fires Q_ProcessosAfterInsert, which sets both keys, so only the process is left to
  // assign. Post then runs the duplicate checks before anything is written.
  Q_Processos->Insert();
  Q_Processos->FieldByName("ID_REINF_PROCESSO")->SetValue(escolhido);
  Q_Processos->Post();
  Q_Processos->ApplyUpdates();
  gravacao.Commit();
  Q_Processos->CommitUpdates();
  Reabre(Q_Processos);
}

void TF_Entidade2_Pecuarista::SpeedButton2Click(rtl::TObject*) {
  if (!Q_Processos->Active() || Q_Processos->IsEmpty()) return;
  if (ui::MessageDlg("Deseja excluir registro?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  TGravacaoEditor gravacao(Banco(Q_Processos));
  // Removes the link alone; the process itself stays in REINF_PROCESSO and can be chosen again.
  Q_Processos->Delete();
  Q_Processos->ApplyUpdates();
  gravacao.Commit();
  Q_Processos->CommitUpdates();
}

void TF_Entidade2_Pecuarista::Q_ProcessosAfterInsert(db::TDataSet* DataSet) {
  // Drawn on insert, because Q_ProcessosBeforePost needs the key to leave this very row out of its
  // counts.
  DataSet->FieldByName("ID_PECUARISTA_PROC_JUDICIAL")
      ->SetAsFloat(ProximoSequencial("QUELM_PEC.SQ_PECUARISTA_PROC_JUDICIAL"));
  DataSet->FieldByName("ID_PECUARISTA")->SetAsFloat(IdPecuarista());
}

void TF_Entidade2_Pecuarista::Q_ProcessosBeforePost(db::TDataSet* DataSet) {
  const double processo = DataSet->FieldByName("ID_REINF_PROCESSO")->AsFloat();
  // Without a process there is nothing to compare, so the row passes.
  if (processo <= 0) return;
  // Binds the same three parameters for both checks, so each statement has to use all of them. The
  // comparison with :ID keeps a link from counting itself when it is posted again.
  auto conta = [&](const std::vector<std::string>& sql) {
    Comando c(sql);
    c.q.ParamByName("ID_PECUARISTA")->SetAsFloat(IdPecuarista());
    c.q.ParamByName("ID_REINF_PROCESSO")->SetAsFloat(processo);
    c.q.ParamByName("ID")->SetAsFloat(DataSet->FieldByName("ID_PECUARISTA_PROC_JUDICIAL")->AsFloat());
    c.q.Open();
    // Read by position, because COUNT(*) has no alias in either statement.
    return c.q.Fields(0)->AsFloat();
  };
  // Another link of this rancher to a process of the same validity.
  if (conta({"SELECT /*PRG# 7348*/ COUNT(*) FROM QUELM_PEC.PECUARISTA_PROCESSO_JUDICIAL P,",
             "       QUELM_FIS.REINF_PROCESSO R, QUELM_FIS.REINF_PROCESSO N",
             " WHERE P.ID_PECUARISTA = :ID_PECUARISTA AND P.ID_PECUARISTA_PROC_JUDICIAL <> :ID",
             "   AND R.ID_REINF_PROCESSO = P.ID_REINF_PROCESSO AND N.ID_REINF_PROCESSO = :ID_REINF_PROCESSO",
             "   AND R.ID_REINF_PROCESSO <> N.ID_REINF_PROCESSO",
             "   AND R.INICIO_VALIDADE = N.INICIO_VALIDADE AND R.FIM_VALIDADE = N.FIM_VALIDADE"}) > 0) {
    Atencao("Operação Não Permitida. Já Existe Um Processo com a mesma Validade!");
    rtl::Abort();
  }
  // A separate check, because the query above leaves out the same process: a repeated one passes
  // there and gets its own message here.
  if (conta({"SELECT /*PRG# 7348*/ COUNT(*) FROM QUELM_PEC.PECUARISTA_PROCESSO_JUDICIAL",
             " WHERE ID_PECUARISTA = :ID_PECUARISTA AND ID_REINF_PROCESSO = :ID_REINF_PROCESSO",
             "   AND ID_PECUARISTA_PROC_JUDICIAL <> :ID"}) > 0) {
    Atencao("Operação Não Permitida. Esse mesmo processo já foi adicionado!");
    rtl::Abort();
  }
}

// ---- The detail form's hand-over

void AtualizaDocumentoPecuarista(TF_Entidade2_Detalhe&, const std::string& antigo, const std::string& novo) {
  // Works through a form that is never shown. It relies on creation alone having opened the
  // rancher query and put its row into edit or insert, so that the field can be assigned below.
  std::unique_ptr<TF_Entidade2_Pecuarista> f(ui::Create<TF_Entidade2_Pecuarista>(ui::Application));
  F_Entidade2_Pecuarista = f.get();
  db::TField* documento = f->Q_Pecuarista->FieldByName("CPF_CNPJ");
  // Only a number that still equals the old one follows the change; a rancher with a different
  // document keeps it.
  if (documento->AsString() == antigo) documento->SetAsString(novo);
  // The same path as the save button, so the role registration runs as well, and a failure reaches
  // the caller as an exception.
  f->Papel().B_GravaClick(f->B_Grava);
}
