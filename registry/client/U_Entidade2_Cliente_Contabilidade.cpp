/*
 * Builds the accounting page of the client form, which ties a client to ledger accounts in four
 * ways: one general account, one account per company, one per order category, and an analytic
 * account created by a database procedure. Controls are found by name on the form, and their
 * handlers pass through shared checks that look the account up, fill in the descriptive fields and
 * abort on a refusal. The two lists use cached updates with their own write statements. Confirming
 * the automatic account saves the client first, runs the procedure and then brings the form back
 * in line with the database.
 */
#include "registry/client/U_Entidade2_Cliente_Contabilidade.h"

#include "framework/C_Pesquisa.h"
#include "framework/U_Concorrencia.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Paginas.h"

namespace registry::cliente {
std::function<void(TOperacaoEditor, db::TQuery&)>& EditaContaCategoria() {
  // A function-local static is built on first use, so another unit may assign the hook during its
  // own static initialisation whatever the order of the units. It is returned by reference to
  // allow that assignment, and stays empty until then; EditaCategoria tests for this.
  static std::function<void(TOperacaoEditor, db::TQuery&)> hook;
  return hook;
}
}

using namespace registry::cliente;

namespace {

template <class T>
T* Em(TF_Entidade2_Cliente& f, const char* nome) {
  // Gives null when no component has that name or when it is of another type. Many callers use the
  // result at once, so a control renamed in CriaPagina must be renamed in each lookup too.
  return dynamic_cast<T*>(f.FindComponent(nome));
}
db::TQuery& Q(TF_Entidade2_Cliente& f, const char* nome) { return *f.Conjunto(nome); }
void Liga(db::TQuery& q, const char* nome, const rtl::Variant& v) {
  // The whole list is walked, without stopping at the first match, so each parameter entry of that
  // name gets the value. A name the statement does not have is passed over in silence, which
  // VerificaContasClienteDisponiveis relies on when it leaves out its company clause.
  for (int i = 0; i < q.Params().Count(); ++i)
    if (rtl::SameText(q.Params()[i]->Name(), nome)) q.Params()[i]->SetValue(v);
}
// Values are bound before the query opens. The caller owns the result, and fields taken from it
// are good only while that pointer lives; this is why callers copy values out or finish with them
// in the same block.
std::unique_ptr<db::TQuery> Abre(const rtl::TStringList& sql, const std::vector<std::pair<const char*, rtl::Variant>>& b) {
  auto q = framework::ConsultaCurta(sql);
  for (const auto& [nome, valor] : b) Liga(*q, nome, valor);
  q->Open();
  return q;
}
// The companies of the group of :EMPRESA.
const char* const kGrupo =
    "(SELECT F.CODIGO_EMPRESA FROM QUELM_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA OR F.CODIGO_EMPRESA = "
    ":EMPRESA UNION SELECT F.CODIGO_EMPRESA_FILIAL FROM QUELM_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA "
    "OR F.CODIGO_EMPRESA = :EMPRESA UNION SELECT :EMPRESA FROM DUAL)";
std::string NomeClassificacao(const std::string& c) {
  if (c == "D") return "Despesas";
  if (c == "R") return "Receitas";
  if (c == "C") return "Custo";
  if (c == "A") return "Ativo";
  if (c == "P") return "Passivo";
  // An unknown code is returned as it stands, so the message in ValidaClassificacaoContaSintetica
  // still shows something.
  return c;
}
// The text passed in is the start of a function call, up to the comma after its first argument.
// The second argument, the closing parenthesis and the column name are added here, so a new caller
// must stop its text at the same point. No row, or an answer other than "S", counts as no.
bool Sim(const char* sql, double empresa, double cliente) {
  auto q = Abre({sql, ":p_codigo_cliente", ")resultado", "from quelm.dual"},
                {{"p_codigo_empresa", empresa}, {"p_codigo_cliente", cliente}});
  return !q->IsEmpty() && rtl::VarToStr(q->Fields(0)->Value()) == "S";
}
bool ExisteContaContabilCliente(double empresa, double cliente) {
  return Sim("select quelm_fis.pkg_parametro_cliente.existe_conta_contabil_cliente(:p_codigo_empresa,", empresa,
             cliente);
}
bool ExisteContaVinculada(double empresa, double cliente) {
  return Sim("select Quelm_Fis.Pkg_Parametro_Cliente.Existe_Conta_Vinculada(:p_codigo_empresa,", empresa, cliente);
}

// ---- A. The client's account

void VerificaContasClienteDisponiveis(double empresa) {
  rtl::TStringList sql = {"SELECT COUNT(1) QTD_CONTA ", "  FROM QUELM_FIS.CONTA_CONTABIL C",
                          " WHERE QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0  ",
                          "   AND EXISTS (SELECT CC.CODIGO_CONTA_CONTABIL FROM QUELM_FIS.CONTA_CONTABIL_CLIENTE CC WHERE "
                          "CC.CODIGO_CONTA_CONTABIL = C.Codigo_Conta_Contabil) ",
                          "   AND C.ATIVA = 1 "};
  // Zero means all companies: the clause is left out and the EMPRESA value bound below then finds
  // no parameter to fill.
  if (empresa != 0) sql.Add("  AND C.CODIGO_EMPRESA = :EMPRESA");
  auto q = Abre(sql, {{"EMPRESA", empresa}});
  // COUNT without grouping returns one row even when nothing matches, so the first field can be
  // read without an emptiness test. The function only informs; BuscaConta goes on to open the
  // search after the message.
  if (Numero(q->Fields(0)->Value()) <= 0)
    Informa(
        "Atenção: Usuário sem permissão, Por Favor verifique nos parâmetros contábeis Aba \"Contas de Entidades\".");
}

void SaiConta(TF_Entidade2_Cliente& f) {
  // Outside edit mode the user has changed nothing, so leaving the field neither queries nor
  // writes. BuscaConta must therefore put the row in edit before calling this.
  if (!f.Editando()) return;
  db::TField* conta = f.qryCliente->FieldByName("CONTA");
  if (conta->AsString().empty()) {
    // An emptied account is allowed, but the description belongs to the old number and has to go
    // with it.
    f.qryCliente->FieldByName("DESCRICAO_CONTA")->Clear();
    return;
  }
  // The lookup accepts an account only if it has no child accounts, is active and is listed among
  // the client accounts. A number that exists but fails one of these comes back null, just like an
  // unknown one, so both lead to the same message.
  const rtl::Variant d = PegaCampo(
      "QUELM_FIS.CONTA_CONTABIL", "DESCRICAO", "CONTA",
      "quelm_fis.pkg_conta_contabil.possui_filhos(codigo_conta_contabil) = 0 and ativa = 1 and exists (select "
      "cl.codigo_conta_contabil from quelm_fis.conta_contabil_cliente cl where cl.codigo_conta_contabil = "
      "conta_contabil.codigo_conta_contabil) ",
      conta->AsString());
  if (d.IsNull()) {
    Aviso("Conta não parametrizada, ou não existe no Bremoult");
    Foca(Em<ui::TWinControl>(f, "DBEdit2"));
    // Abort leaves by exception, so the description is not overwritten and the focus, just
    // returned to the account field, stays there for a correction.
    rtl::Abort();
  }
  f.qryCliente->FieldByName("DESCRICAO_CONTA")->SetValue(d);
}

void BuscaConta(TF_Entidade2_Cliente& f) {
  VerificaContasClienteDisponiveis(0);
  Foca(Em<ui::TWinControl>(f, "DBEdit2"));
  const rtl::Variant v = PalavraChave(
      &f,
      {"SELECT /*PRG#4358*/ distinct(C.DESCRICAO) \"Descrição\", C.CONTA \"Conta\", C.CLASSIFICACAO \"Classificação\" "
       "FROM QUELM_FIS.CONTA_CONTABIL C WHERE QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0   "
       "AND EXISTS (SELECT CC.CODIGO_CONTA_CONTABIL FROM QUELM_FIS.CONTA_CONTABIL_CLIENTE CC WHERE "
       "CC.CODIGO_CONTA_CONTABIL = C.Codigo_Conta_Contabil)   AND C.ATIVA = 1  AND (" +
           PesquisaPalavra("C.DESCRICAO") + ") ORDER BY C.CLASSIFICACAO"},
      2);
  if (!framework::Escolhido(v)) return;
  // A choice can be made while the client is only being viewed, and a field can be set only in
  // edit mode. The edit starts after the choice is confirmed, so a cancelled search leaves the row
  // as it was.
  if (!f.Editando()) f.qryCliente->Edit();
  f.qryCliente->FieldByName("CONTA")->SetValue(v);
  // Setting the field from code does not fire the control's exit event, so the check and the
  // description are run by hand.
  SaiConta(f);
}

// ---- B. Accounts by company

bool permiteInsercao = false;

void EmpresaComPlano(db::TDataSet& ds) {
  // The company must exist and own at least one account; one query tests both, so one message
  // serves both cases. On success the company's name goes into the row for display, since the
  // update statements of Upd_ParametroConta do not write it.
  auto q = Abre({"SELECT /*PRG#4358*/ E.razao_social ",
                 "  FROM QUELM_FIS.EMPRESA E WHERE E.codigo_empresa = :codigo_empresa ",
                 "   AND Exists (Select 1 from quelm_fis.conta_contabil c where c.codigo_empresa = e.codigo_empresa )"},
                {{"codigo_empresa", ds.FieldByName("CODIGO_EMPRESA")->Value()}});
  if (q->IsEmpty()) {
    Erro("Empresa inexistente ou não possui Plano de Contas cadastrado!");
    rtl::Abort();
  }
  ds.FieldByName("RAZAO_SOCIAL_EMPRESA")->SetValue(q->Fields(0)->Value());
}

// The account of the row's company: with `deCliente`, only a client account.
void ContaDaEmpresa(db::TDataSet& ds, bool deCliente) {
  rtl::TStringList sql =
      deCliente
          ? rtl::TStringList{"SELECT /*PRG#4358*/ c.descricao, c.codigo_conta_contabil, ativa, "
                             "quelm_fis.pkg_conta_contabil.possui_filhos(c.codigo_conta_contabil) possui_filhos ",
                             "  FROM quelm_fis.conta_contabil c WHERE c.codigo_empresa = :codigo_empresa ",
                             "   AND EXISTS (select 1 from quelm_fis.conta_contabil_cliente cc where "
                             "cc.codigo_conta_contabil = c.codigo_conta_contabil)",
                             "   AND c.conta = :conta "}
          : rtl::TStringList{"SELECT /*PRG#4358*/ descricao, codigo_conta_contabil, ativa, "
                             "quelm_fis.pkg_conta_contabil.possui_filhos(codigo_conta_contabil) possui_filhos ",
                             "  FROM quelm_fis.conta_contabil WHERE codigo_empresa = :codigo_empresa ",
                             "   AND conta = :conta "};
  auto q = Abre(sql, {{"codigo_empresa", ds.FieldByName("CODIGO_EMPRESA")->Value()},
                      {"conta", ds.FieldByName("CONTA")->AsString()}});
  // The first test that holds decides the message, and emptiness has to come first because the
  // other tests read the row found. An account with POSSUI_FILHOS 1 and ATIVA 0, for instance, is
  // reported as not being of the last level, not as disabled.
  const char* erro = q->IsEmpty()                                               ? "Conta inexistente ou não cadastrada para esta empresa!"
                     : Numero(q->FieldByName("POSSUI_FILHOS")->Value()) > 0 ? "A conta não é do último nível !"
                     : Numero(q->FieldByName("ATIVA")->Value()) == 0        ? "Conta Contábil informada está desativada!"
                                                                            : nullptr;
  if (erro != nullptr) {
    Erro(erro);
    rtl::Abort();
  }
  ds.FieldByName("DESCRICAO_CONTA")->SetValue(q->FieldByName("DESCRICAO")->Value());
  // This code is what the insert and update statements save. The account number the user typed and
  // its description exist in the list only through the join.
  ds.FieldByName("CODIGO_CONTA_CONTABIL")->SetValue(q->FieldByName("CODIGO_CONTA_CONTABIL")->Value());
}

void PreparaParametroConta(TF_Entidade2_Cliente& f, db::TQuery& q) {
  // The list joins three tables, so the update object spells out which one is written and with
  // which columns. Posts and deletions stay in the cache until GravaJa is called.
  q.SetCachedUpdates(true);
  q.SetUpdateObject(framework::Atualizacao(
      &f, "Upd_ParametroConta",
      {"UPDATE /*PRG#4358*/ QUELM_FIS.PARAMETRO_CLIENTE SET CODIGO_EMPRESA = :CODIGO_EMPRESA,",
       "       CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL", " WHERE ID_PARAMETRO_CLIENTE = :OLD_ID_PARAMETRO_CLIENTE"},
      {"INSERT /*PRG#4358*/ INTO QUELM_FIS.PARAMETRO_CLIENTE (ID_PARAMETRO_CLIENTE, CODIGO_CLIENTE, CODIGO_EMPRESA,",
       "       CODIGO_CONTA_CONTABIL)",
       "VALUES (:ID_PARAMETRO_CLIENTE, :CODIGO_CLIENTE, :CODIGO_EMPRESA, :CODIGO_CONTA_CONTABIL)"},
      {"DELETE /*PRG#4358*/ FROM QUELM_FIS.PARAMETRO_CLIENTE WHERE ID_PARAMETRO_CLIENTE = :OLD_ID_PARAMETRO_CLIENTE"}));
  q.BeforeInsert = [](db::TDataSet* ds) {
    // A grid open for editing starts a new row by itself when the user moves down past the last
    // one. Such inserts are stopped here; only AdicionaEmpresa opens the gate, after its own
    // checks.
    if (!permiteInsercao) rtl::Abort();
    ds->Last();
  };
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("ID_PARAMETRO_CLIENTE")->SetAsFloat(ProximoSequencial("QUELM_FIS.SQ_PARAMETRO_CLIENTE"));
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
    // Closing the gate as soon as the row exists makes one press of the button good for one row.
    permiteInsercao = false;
  };
  q.BeforePost = [](db::TDataSet* ds) {
    if (ds->FieldByName("CODIGO_EMPRESA")->IsNull()) {
      // A row left without a company is taken as given up, not as an error: Cancel discards it and
      // Abort stops the post already under way, without a message. A missing account further down
      // is treated in the same way.
      ds->Cancel();
      rtl::Abort();
    }
    // The checks of SaiColunaEmpresa are repeated because a row can be posted without leaving the
    // column, for example by moving to another row. They also refresh the account code from the
    // number and company now in the row.
    EmpresaComPlano(*ds);
    if (ds->FieldByName("CONTA")->AsString().empty()) {
      ds->Cancel();
      rtl::Abort();
    }
    ContaDaEmpresa(*ds, false);
  };
  // A post alone only reaches the cache; this call after each post is what sends the row on, so
  // the list has no separate save step.
  q.AfterPost = [](db::TDataSet* ds) { GravaJa(*dynamic_cast<db::TQuery*>(ds)); };
}

void AdicionaEmpresa(TF_Entidade2_Cliente& f) {
  // Accounts by company can be added only while the general account is blank, so this is tested
  // before anything is saved or inserted.
  if (!f.qryCliente->FieldByName("CONTA")->AsString().empty()) {
    Aviso("Para adicionar as contas por Empresa o campo \"Conta Contábil\" não pode conter informação.");
    return;
  }
  if (!Em<ui::TControl>(f, "SpeedButton21")->Enabled()) return;
  if (!GravaClienteAntes(f)) return;
  // The gate is opened last, right before Append, so that an early return above cannot leave it
  // open for an insert started by the grid.
  permiteInsercao = true;
  Q(f, "Q_ParametroConta").Append();
  auto* grade = Em<ui::TDBGrid>(f, "DBGrid15");
  Foca(grade);
  // Column 0 is the company. Entry has to start there because the account is looked up within the
  // row's company.
  grade->SetSelectedIndex(0);
}

void ExcluiEmpresa(TF_Entidade2_Cliente& f) {
  db::TQuery& q = Q(f, "Q_ParametroConta");
  if (!Em<ui::TControl>(f, "SpeedButton22")->Enabled() || q.IsEmpty()) return;
  if (ui::Application->MessageBox("Deseja excluir o registro?", "Mensagem", ui::MB_YESNO | ui::MB_ICONQUESTION) !=
      ui::IDYES)
    return;
  q.Delete();
  // AfterPost does not fire for a deletion, so the cached delete has to be sent explicitly.
  GravaJa(q);
}

void SaiColunaEmpresa(TF_Entidade2_Cliente& f) {
  db::TQuery& q = Q(f, "Q_ParametroConta");
  // Moving between columns of a row that is only being viewed must not run the checks or post
  // anything.
  if (!EmEdicao(&q)) return;
  db::TField* campo = Em<ui::TDBGrid>(f, "DBGrid15")->SelectedField();
  if (campo == nullptr) return;
  if (rtl::SameText(campo->FieldName(), "CODIGO_EMPRESA")) {
    if (campo->IsNull()) {
      // Leaving the company blank abandons the whole row, the same outcome BeforePost gives to a
      // post without a company.
      q.Cancel();
      return;
    }
    EmpresaComPlano(q);
  } else if (rtl::SameText(campo->FieldName(), "CONTA") && !campo->AsString().empty()) {
    ContaDaEmpresa(q, true);
    // A valid account completes the row, so it is posted without waiting for the user to change
    // rows. The post runs BeforePost, which checks company and account again, and then AfterPost,
    // which passes the row to GravaJa. An empty account does nothing here, so the user can still
    // go back to the company.
    q.Post();
  }
}

// ---- C. Accounts by order category

void EditaCategoria(TF_Entidade2_Cliente& f, TOperacaoEditor op) {
  db::TQuery& q = Q(f, "Q_CategoriaSaida");
  // Adding and changing need a client already saved, since the category row refers to it. Deleting
  // needs only a row to delete, so it neither saves the client nor starts one.
  if (op != TOperacaoEditor::Exclui) {
    // With no client row at all there would be nothing to save, so one is started first.
    if (f.qryCliente->IsEmpty()) f.qryCliente->Append();
    if (!GravaClienteAntes(f)) return;
  } else if (q.IsEmpty()) {
    return;
  }
  // The editor is reached through the hook, which keeps this page free of its class. While no
  // editor is assigned the call ends without effect.
  if (EditaContaCategoria()) EditaContaCategoria()(op, q);
}

void PreparaCategoriaSaida(TF_Entidade2_Cliente& f, db::TQuery& q) {
  // As in the company list, the query joins descriptive tables, so the statements name the one
  // table written. The :OLD_ key finds the row by the value it was read with.
  q.SetCachedUpdates(true);
  const char* const colunas =
      "SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE = :CODIGO_CLIENTE, "
      "CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL, ID_HISTORICO = :ID_HISTORICO, CODIGO_EMPRESA = :CODIGO_EMPRESA";
  q.SetUpdateObject(framework::Atualizacao(
      &f, "Upd_CategoriaSaida",
      {std::string("UPDATE QUELM_VEN.CONTA_CATEGORIA SET ") + colunas,
       " WHERE SEQUENCIAL_CONTA_CATEGORIA = :OLD_SEQUENCIAL_CONTA_CATEGORIA"},
      {"INSERT INTO QUELM_VEN.CONTA_CATEGORIA (SEQUENCIAL_CONTA_CATEGORIA, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE,",
       "       CODIGO_CONTA_CONTABIL, ID_HISTORICO, CODIGO_EMPRESA)",
       "VALUES (:SEQUENCIAL_CONTA_CATEGORIA, :SEQUENCIAL_CATEGORIA_PEDIDO, :CODIGO_CLIENTE, :CODIGO_CONTA_CONTABIL,",
       "       :ID_HISTORICO, :CODIGO_EMPRESA)"},
      {"DELETE FROM QUELM_VEN.CONTA_CATEGORIA WHERE SEQUENCIAL_CONTA_CATEGORIA = :OLD_SEQUENCIAL_CONTA_CATEGORIA"}));
  q.AfterInsert = [&f](db::TDataSet* ds) {
    // Client and key are filled as soon as the row opens, so the editor does not have to supply
    // them and BeforePost does not check them.
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
    ds->FieldByName("SEQUENCIAL_CONTA_CATEGORIA")->SetAsFloat(ProximoSequencial("QUELM_VEN.SQ_CONTA_CATEGORIA"));
  };
  q.BeforePost = [](db::TDataSet* ds) {
    auto editor = [](const char* nome) -> ui::TWinControl* {
      // The editor form is looked up by name among the application's components. Without it there
      // is no control to focus, yet the message still appears and the post is still refused.
      auto* e = dynamic_cast<rtl::TComponent*>(ui::Application->FindComponent("F_Entidade2ClienteContaCategoria"));
      return e == nullptr ? nullptr : dynamic_cast<ui::TWinControl*>(e->FindComponent(nome));
    };
    auto recusa = [&](const char* texto, const char* controle) {
      Erro(texto);
      if (controle != nullptr) Foca(editor(controle));
      rtl::Abort();
    };
    db::TField* categoria = ds->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO");
    if (categoria->IsNull()) recusa("É necessário informar a categoria do pedido!", "DBEdit1");
    if (Abre({"select /*PRG # 4358*/ 1 from quelm_ven.categoria_pedido ",
              " where sequencial_categoria_pedido = :categoria "},
             {{"categoria", categoria->Value()}})
            ->IsEmpty())
      recusa("Categoria do pedido não cadastrada!", "DBEdit1");
    if (ds->FieldByName("NUMERO_CONTA")->AsString().empty()) recusa("A conta contábil deve ser informada!", "DBEdit2");
    // The company is optional. When blank, the current company is used to look the account up, but
    // the row's own field stays null, so it remains a row without a company.
    const rtl::Variant empresa =
        ds->FieldByName("CODIGO_EMPRESA")->IsNull() ? EmpresaAtual() : ds->FieldByName("CODIGO_EMPRESA")->Value();
    // The account may belong to the company itself or to a company it is a branch of. If FILIAL
    // holds company 1 with branch 5, a row for company 5 accepts accounts of 5 and of 1, while a
    // row for company 1 does not accept those of 5. In both cases it must be one of the client
    // accounts.
    auto conta = Abre(
        {" select /*PRG # 4358*/ cc.codigo_conta_contabil, cc.ativa, "
         "quelm_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) possui_filhos from "
         "quelm_fis.conta_contabil cc ",
         "  where cc.conta = :conta ", "  AND ((cc.codigo_empresa = :codigo_empresa) OR  ",
         "       (       codigo_empresa IN (SELECT e.codigo_empresa  ",
         "                                    FROM quelm_fis.filial e  ",
         "                                   WHERE e.codigo_empresa_filial = :codigo_empresa )))  ",
         "  AND EXISTS (select 1 from quelm_fis.conta_contabil_cliente c where c.codigo_conta_contabil = "
         "cc.codigo_conta_contabil) "},
        {{"conta", ds->FieldByName("NUMERO_CONTA")->AsString()}, {"codigo_empresa", empresa}});
    // Emptiness is tested first because the two checks after it read the row found; recusa leaves
    // by Abort, so they are not reached without one.
    if (conta->IsEmpty()) recusa("Conta Contábil não cadastrada para empresa informada, ou esta incorreta!!", "DBEdit2");
    if (Numero(conta->FieldByName("ATIVA")->Value()) == 0) recusa("Conta Contábil informada está desativada!!", "DBEdit2");
    if (Numero(conta->FieldByName("POSSUI_FILHOS")->Value()) == 1)
      recusa("Conta Contábil informada não é de último nível!!", "DBEdit2");
    ds->FieldByName("CODIGO_CONTA_CONTABIL")->SetValue(conta->FieldByName("CODIGO_CONTA_CONTABIL")->Value());
    // The history is optional. The user gives its code, but the table stores its id, so a given
    // code is translated here and refused when it leads to no record.
    if (!ds->FieldByName("CODIGO_HISTORICO")->IsNull()) {
      auto h = Abre({"select /*PRG # 4358*/ id_historico from quelm_fis.historico where codigo_historico = "
                     ":codigo_historico "},
                    {{"codigo_historico", ds->FieldByName("CODIGO_HISTORICO")->Value()}});
      if (h->IsEmpty()) recusa("Histórico não cadastrado!!", "DBEdit3");
      ds->FieldByName("ID_HISTORICO")->SetValue(h->Fields(0)->Value());
    }
    if (!ds->FieldByName("CODIGO_EMPRESA")->IsNull()) {
      auto p = Abre({"SELECT QUELM.PERMISSAO_EMPRESA(:codigo_empresa) PERMISSAO FROM DUAL",
                     " WHERE EXISTS (SELECT 1 FROM QUELM_FIS.CONTA_CONTABIL C WHERE C.CODIGO_EMPRESA = :codigo_empresa)"},
                    {{"codigo_empresa", ds->FieldByName("CODIGO_EMPRESA")->Value()}});
      // The EXISTS clause yields no row when the company has no accounts, and a value other than 1
      // means the user may not use it. Both cases share one message, and no control is named to
      // receive the focus.
      if (p->IsEmpty() || Numero(p->Fields(0)->Value()) != 1)
        recusa("A Empresa informada não possui plano de contas cadastrado ou o usuário não tem permissão para usá-la!!",
               nullptr);
    }
  };
  q.OnUpdateError = [](db::TDataSet*, db::EDatabaseError& E, db::TUpdateKind, db::TUpdateAction& acao) {
    // A duplicate category is recognised by the constraint's name inside the database message, so
    // renaming that constraint would bring back the general text. Other errors get the general
    // wording.
    ui::Application->MessageBox(TextoGravacao(E, E.Message.find("QUELM_VEN.VEN1755_0007") != std::string::npos
                                                     ? "Esta Categoria de Entrada já está cadastrada."
                                                     : "Erro durante a gravação dos dados."),
                                "Mensagem", ui::MB_OK | ui::MB_ICONWARNING);
    // Aborting ends the update without the standard error display, since the user has just been
    // given the message above.
    acao = db::uaAbort;
  };
}

// ---- D. Automatic analytic account

void PreparaContaAnaliticaAutomatica(TF_Entidade2_Cliente& f) {
  auto* edit = Em<ui::TEdit>(f, "Edt_ContaSintetica");
  edit->SetText("");
  Em<ui::TLabel>(f, "Lbl_ContaAnalitica")->SetCaption("");
  // A client that already has an account in the current company gets the entry locked: the edit,
  // its search button and the confirm button go together. This runs on entering the page and again
  // after a confirmation, which is how a successful creation closes the panel to a second one.
  const bool livre = !ExisteContaContabilCliente(Numero(EmpresaAtual()), f.CodigoCliente());
  edit->SetEnabled(livre);
  edit->SetColor(livre ? ui::clWindow : ui::clBtnFace);
  Em<ui::TControl>(f, "SpB_ContaSintetica")->SetEnabled(livre);
  Em<ui::TControl>(f, "SpB_ConfirmaContaAnalitica")->SetEnabled(livre);
}

void SaiContaSintetica(TF_Entidade2_Cliente& f) {
  auto* edit = Em<ui::TEdit>(f, "Edt_ContaSintetica");
  auto* rotulo = Em<ui::TLabel>(f, "Lbl_ContaAnalitica");
  // Leaving the field blank is accepted, so the user can pass through the panel;
  // ConfirmaContaAnalitica is where a missing account is refused.
  if (rtl::Trim(edit->Text()).empty()) {
    rotulo->SetCaption("");
    return;
  }
  // The typed text goes to a number and back before the lookup, so leading zeros do not count:
  // "0123" is searched as "123".
  auto c = Abre({"select c.codigo_conta_contabil    ", "   ,   c.descricao                ",
                 "   ,   c.conta                    ", "   ,   c.ativa                    ",
                 "   ,   c.tipo_classificacao       ",
                 "   ,   quelm_fis.pkg_conta_contabil.possui_filhos(c.codigo_conta_contabil)possui_filhos ",
                 " from quelm_fis.conta_contabil c  ", "where c.conta = :conta           "},
                {{"conta", rtl::FloatToStr(TextoParaFloat(edit->Text(), 0))}});
  // Here the account must have children, the opposite of the other checks on this page, because
  // the new analytic account is created under it. The first test that holds gives the message, and
  // emptiness comes first since the others read the row.
  const char* erro = c->IsEmpty()                                              ? "Atenção! Conta não cadastrada."
                     : Numero(c->FieldByName("ATIVA")->Value()) == 0           ? "Atenção! Conta cadastrada e não ativa."
                     : Numero(c->FieldByName("POSSUI_FILHOS")->Value()) == 0   ? "Atenção! A conta não é Sintética."
                                                                               : nullptr;
  if (erro != nullptr) Aviso(erro);
  // The classification is compared only when no error was found, which keeps the row from being
  // read when there is none. That function shows its own warning, so a refusal from it needs no
  // further message here.
  if (erro != nullptr ||
      !ValidaClassificacaoContaSintetica(c->FieldByName("TIPO_CLASSIFICACAO")->AsString(), Numero(EmpresaAtual()))) {
    Foca(edit);
    rotulo->SetCaption("");
    rtl::Abort();
  }
  rotulo->SetCaption(c->FieldByName("DESCRICAO")->AsString());
}

void BuscaContaSintetica(TF_Entidade2_Cliente& f) {
  auto* edit = Em<ui::TEdit>(f, "Edt_ContaSintetica");
  Foca(edit);
  // The search offers only active accounts with children, of a classification that the parameters
  // of the company's group allow for automatic creation.
  const rtl::Variant v = PalavraChave(
      &f,
      {"SELECT C.DESCRICAO \"Descrição\", C.CONTA \"Conta\", C.CLASSIFICACAO \"Classificação\"",
       "  FROM QUELM_FIS.CONTA_CONTABIL C",
       " WHERE C.ATIVA = 1 AND QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) > 0",
       "   AND C.TIPO_CLASSIFICACAO IN (SELECT P.TIPO_CLASSIFICACAO_CLIENTE FROM QUELM_FIS.PARAMETROS P",
       "                                 WHERE P.CRIAR_CONTA_ANALIT_CLIENTE = 1 AND P.UTILIZA_CONTAS_ANALITICAS = 1",
       std::string("                                   AND P.CODIGO_EMPRESA IN ") + kGrupo + ")",
       "   AND " + PesquisaPalavra("C.DESCRICAO"), " ORDER BY C.CLASSIFICACAO"},
      2, {{"EMPRESA", EmpresaAtual()}});
  if (!framework::Escolhido(v)) return;
  edit->SetText(rtl::VarToStr(v));
  // Setting the text from code does not run the exit handler, so the same checks are made here and
  // the description is filled in.
  SaiContaSintetica(f);
}

void AtualizaContaContabilCliente(TF_Entidade2_Cliente& f, double cliente) {
  auto c = Abre({"  select c.codigo_conta_contabil", "     ,   cc.conta", "     ,   cc.descricao",
                 "    from quelm_fin.cliente c", "    inner join quelm_fis.conta_contabil cc",
                 "           on(c.codigo_conta_contabil = cc.codigo_conta_contabil)",
                 "   where c.codigo_conta_contabil is not null", "     and c.codigo_cliente = :codigo_cliente"},
                {{"codigo_cliente", cliente}});
  // The inner join returns nothing for a client without a linked account; the form is then left as
  // it is.
  if (c->IsEmpty()) return;
  if (!f.Editando()) f.qryCliente->Edit();
  f.qryCliente->FieldByName("CONTA")->SetValue(c->FieldByName("CONTA")->Value());
  f.qryCliente->FieldByName("DESCRICAO_CONTA")->SetValue(c->FieldByName("DESCRICAO")->Value());
  // The number and description are copied into the form, saved as an ordinary change of the
  // client, and the row is put back in edit so the user can carry on.
  f.GravaDados();
  if (!f.Editando()) f.qryCliente->Edit();
}

void ConfirmaContaAnalitica(TF_Entidade2_Cliente& f) {
  // The procedure works on the database, not on the form, so pending changes must be stored first.
  // If the save fails nothing else happens, and the guard below has not been set up yet.
  if (!f.GravaDados()) return;
  // The row goes back to edit however this ends.
  struct TVoltaEdicao {
    TF_Entidade2_Cliente& f;
    ~TVoltaEdicao() {
      // The destructor also runs while an exception is unwinding the function, and one escaping
      // from it would end the program. Any failure to return to edit is therefore swallowed.
      try {
        if (!f.Editando() && !f.qryCliente->IsEmpty()) f.qryCliente->Edit();
      } catch (...) {  // an error of the confirmation is already on its way
      }
    }
  } volta{f};
  auto* edit = Em<ui::TEdit>(f, "Edt_ContaSintetica");
  if (rtl::Trim(edit->Text()).empty()) {
    Erro("Conta Sintética não foi informada. Por Favor Verifique.");
    rtl::Abort();
  }
  // A no here returns quietly, with nothing changed beyond the save above. A no to the replacement
  // question below leaves by Abort instead; the guard puts the row back in edit on both paths.
  if (!Pergunta("Deseja incluir Conta Contábil Automaticamente?")) return;
  const double empresa = Numero(EmpresaAtual());
  // The second question is asked only when an account is already linked, because the && stops at
  // the first false.
  if (ExisteContaVinculada(empresa, f.CodigoCliente()) &&
      !Pergunta("Já existe Conta Contábil vinculada a este Cliente! Deseja substituir?"))
    rtl::Abort();
  // The database error is thrown again with a text meant for the user, so the steps that follow,
  // which assume the account exists, are skipped.
  try {
    InsereContaAnaliticaCliente(TextoParaFloat(edit->Text(), 0), empresa, f.CodigoCliente());
  } catch (const rtl::Exception& e) {
    throw rtl::Exception(TextoGravacao(e, "Ocorreu erro ao incluir Conta Contábil Automaticamente \r" + e.Message));
  }
  // The procedure linked the account to the client row: the form takes
  // that as the row's stored value, not as another user's change.
  if (!f.Editando()) {
    db::TField* ligada = f.qryCliente->FieldByName("CODIGO_CONTA_CONTABIL");
    f.qryCliente->ReconcileRecord(
        {{ligada, PegaCampo("QUELM_FIN.CLIENTE", "CODIGO_CONTA_CONTABIL", "CODIGO_CLIENTE", "", f.CodigoCliente())}});
  }
  Informa("Processo realizado com sucesso.");
  // The order follows the data: the form takes up the new account, the company list is read again
  // from the database, and the panel is then cleared and locked according to what the database now
  // holds.
  AtualizaContaContabilCliente(f, f.CodigoCliente());
  Reabre(&Q(f, "Q_ParametroConta"), "CODIGO_CLIENTE", f.CodigoCliente());
  PreparaContaAnaliticaAutomatica(f);
}

// ---- Page controls

void CriaPagina(TF_Entidade2_Cliente& f, ui::TTabSheet& pagina) {
  // The names given to controls here are the keys by which the rest of the code finds them. The
  // form owns them, and the handlers keep a reference to it, so they are valid as long as the form
  // is.
  ui::TWinControl* p = &pagina;
  framework::Rotulo(&f, p, "Label_ContaContabil", "Conta Contábil")->SetBounds(8, 8, 100, 13);
  auto* conta = framework::EditCampo(&f, p, "DBEdit2", f.dsCliente, "CONTA");
  conta->SetBounds(8, 24, 120, 21);
  conta->OnExit = [&f](rtl::TObject*) { SaiConta(f); };
  auto* busca = framework::Botao(&f, p, "b_conta_contabil", "...");
  busca->SetBounds(130, 23, 23, 22);
  busca->OnClick = [&f](rtl::TObject*) { BuscaConta(f); };
  conta->OnKeyDown = [&f](rtl::TObject*, ui::Word& key, ui::TShiftState) {
    // F3 does the work of the search button but does not pass through it, so a disabled button has
    // to be checked here.
    if (key == ui::VK_F3 && Em<ui::TControl>(f, "b_conta_contabil")->Enabled()) BuscaConta(f);
  };
  auto* descricao = ui::New<ui::TDBText>(&f, "DBText5", p);
  descricao->SetDataSource(f.dsCliente);
  descricao->SetDataField("DESCRICAO_CONTA");
  descricao->SetBounds(160, 27, 300, 17);

  auto* porEmpresa = ui::New<ui::TGroupBox>(&f, "GroupBox_PorEmpresa", p);
  porEmpresa->SetCaption("Por Empresa");
  porEmpresa->SetBounds(8, 52, 860, 160);
  auto* grade = framework::Grade(&f, porEmpresa, "DBGrid15", FonteDe(f, "Q_ParametroConta"),
                                 {{"CODIGO_EMPRESA", "Empresa"},
                                  {"RAZAO_SOCIAL_EMPRESA", "Razão Social"},
                                  {"CONTA", "Conta"},
                                  {"DESCRICAO_CONTA", "Descrição"}});
  grade->SetBounds(8, 16, 740, 136);
  // Rows are edited in the grid itself. Columns 1 and 3 stay read-only because EmpresaComPlano and
  // ContaDaEmpresa fill them from the company and account typed beside them.
  grade->SetReadOnly(false);
  grade->Columns()[1]->SetReadOnly(true);
  grade->Columns()[3]->SetReadOnly(true);
  grade->OnColExit = [&f](rtl::TObject*) { SaiColunaEmpresa(f); };
  BotaoPagina(f, porEmpresa, "SpeedButton21", "Adiciona", 756, 16, [&f] { AdicionaEmpresa(f); });
  BotaoPagina(f, porEmpresa, "SpeedButton22", "Excluir", 756, 42, [&f] { ExcluiEmpresa(f); });
  // The event follows the opening, scrolling and changing of the list, so the delete button keeps
  // up with whether there is a row. The button is tested for null because the event can come when
  // the control is not there.
  FonteDe(f, "Q_ParametroConta")->OnDataChange = [&f](rtl::TObject*, db::TField*) {
    db::TQuery& q = Q(f, "Q_ParametroConta");
    if (auto* b = Em<ui::TControl>(f, "SpeedButton22")) b->SetEnabled(q.Active() && !q.IsEmpty());
  };

  auto* porCategoria = ui::New<ui::TGroupBox>(&f, "GroupBox_PorCategoria", p);
  porCategoria->SetCaption("Por Categoria de Saída");
  porCategoria->SetBounds(8, 216, 860, 160);
  framework::Grade(&f, porCategoria, "DBGrid18", FonteDe(f, "Q_CategoriaSaida"),
                   {{"CODIGO_EMPRESA", "Empresa"},
                    {"SEQUENCIAL_CATEGORIA_PEDIDO", "Categoria Pedido"},
                    {"DESC_CATEGORIA", "Descrição"},
                    {"NUMERO_CONTA", "Conta Contábil"},
                    {"DESC_CONTA_CONTABIL", "Descrição"},
                    {"DESC_HISTORICO", "Histórico"}})
      ->SetBounds(8, 16, 740, 136);
  BotaoPagina(f, porCategoria, "SpeedButton23", "Adiciona", 756, 16, [&f] {
    if (Em<ui::TControl>(f, "SpeedButton23")->Enabled()) EditaCategoria(f, TOperacaoEditor::Novo);
  });
  BotaoPagina(f, porCategoria, "SpeedButton19", "Modifica", 756, 42, [&f] {
    if (Em<ui::TControl>(f, "SpeedButton19")->Enabled()) EditaCategoria(f, TOperacaoEditor::Altera);
  });
  BotaoPagina(f, porCategoria, "Sb_ExcluiContaCategoria", "Excluir", 756, 68, [&f] {
    if (Em<ui::TControl>(f, "Sb_ExcluiContaCategoria")->Enabled()) EditaCategoria(f, TOperacaoEditor::Exclui);
  });
  FonteDe(f, "Q_CategoriaSaida")->OnDataChange = [&f](rtl::TObject*, db::TField*) {
    db::TQuery& q = Q(f, "Q_CategoriaSaida");
    if (auto* b = Em<ui::TControl>(f, "Sb_ExcluiContaCategoria")) b->SetEnabled(q.Active() && !q.IsEmpty());
  };

  auto* painel = ui::New<ui::TPanel>(&f, "Pnl_ContaAnaliticaAutomatica", p);
  painel->SetCaption("");
  painel->SetBounds(8, 380, 860, 60);
  // Hidden until the page is entered, when AoEntrar decides by the current company's parameters
  // whether it applies.
  painel->SetVisible(false);
  auto* grupo = ui::New<ui::TGroupBox>(&f, "GroupBox_ContaAnalitica", painel);
  grupo->SetCaption("Criar Conta Analítica Automaticamente");
  grupo->SetBounds(0, 0, 860, 56);
  framework::Rotulo(&f, grupo, "Label_ContaSintetica", "Conta Sintética")->SetBounds(8, 20, 90, 13);
  auto* sintetica = framework::Edit(&f, grupo, "Edt_ContaSintetica");
  sintetica->SetBounds(100, 16, 120, 21);
  sintetica->OnExit = [&f](rtl::TObject*) { SaiContaSintetica(f); };
  sintetica->OnKeyDown = [&f](rtl::TObject*, ui::Word& key, ui::TShiftState) {
    // No test of the search button is needed: the edit and the button are enabled and disabled
    // together, and a disabled edit receives no keys.
    if (key == ui::VK_F3) BuscaContaSintetica(f);
  };
  auto* buscaSintetica = framework::Botao(&f, grupo, "SpB_ContaSintetica", "...");
  buscaSintetica->SetBounds(222, 15, 23, 22);
  buscaSintetica->OnClick = [&f](rtl::TObject*) { BuscaContaSintetica(f); };
  framework::Rotulo(&f, grupo, "Lbl_ContaAnalitica", "")->SetBounds(250, 20, 300, 13);
  auto* confirma =
      framework::Botao(&f, grupo, "SpB_ConfirmaContaAnalitica", "Confirma", "Criar Conta Analítica de Cliente automaticamente.");
  confirma->SetBounds(560, 15, 80, 22);
  confirma->OnClick = [&f](rtl::TObject*) { ConfirmaContaAnalitica(f); };
}

// Registers the page during static initialisation. The company list uses inner joins, so it shows
// only rows whose company and account exist. In the category list the (+) joins keep rows whose
// account, history or company is empty, while the category itself must exist.
const TRegistraPaginaCliente pagina([] {
  return TModuloPagina{
      .nome = "contabilidade",
      .pagina = TPaginaCliente::Contabilidade,
      .Controles = CriaPagina,
      .Conjuntos = {{.nome = "Q_ParametroConta",
                     .sql = {"SELECT /*PRG#4358*/ P.*,", "E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,", "C.CONTA,",
                             "C.DESCRICAO DESCRICAO_CONTA", "FROM QUELM_FIS.EMPRESA E,", "QUELM_FIS.CONTA_CONTABIL C,",
                             "QUELM_FIS.PARAMETRO_CLIENTE P", "WHERE E.CODIGO_EMPRESA    = P.CODIGO_EMPRESA",
                             "AND C.CODIGO_CONTA_CONTABIL = P.CODIGO_CONTA_CONTABIL",
                             "AND P.CODIGO_CLIENTE = :CODIGO_CLIENTE"},
                     .parametro = "CODIGO_CLIENTE",
                     .abertura = TAberturaConjunto::Criacao,
                     .prepara = PreparaParametroConta},
                    {.nome = "Q_CategoriaSaida",
                     .sql = {"select C.*,", "CC.Descricao desc_conta_contabil,", "CC.conta numero_conta,",
                             "CP.Descricao desc_categoria,", "H.codigo_historico,", "H.Descricao desc_historico,",
                             "E.razao_social razao_social_empresa", "from QUELM_VEN.CONTA_CATEGORIA C,",
                             "quelm_fis.conta_contabil CC,", "quelm_ven.categoria_pedido CP,", "quelm_fis.historico H,",
                             "quelm_fis.empresa E",
                             "where C.SEQUENCIAL_CATEGORIA_PEDIDO = CP.Sequencial_Categoria_Pedido",
                             "and C.Codigo_Conta_Contabil       = CC.Codigo_Conta_Contabil (+)",
                             "and H.id_historico (+)            = C.id_historico",
                             "and E.codigo_empresa (+)          = C.codigo_empresa",
                             "and C.codigo_cliente              = :codigo_cliente"},
                     .parametro = "codigo_cliente",
                     .prepara = PreparaCategoriaSaida}},
      .AoEntrar =
          [](TF_Entidade2_Cliente& f) {
            // Asked again on each entry, with the current company of that moment. The entry fields
            // are prepared only when the panel is shown, which spares the query on the client's
            // account otherwise.
            const bool usa = UtilizaContaAnaliticaAutomatica(Numero(EmpresaAtual()));
            Em<ui::TControl>(f, "Pnl_ContaAnaliticaAutomatica")->SetVisible(usa);
            if (usa) PreparaContaAnaliticaAutomatica(f);
          },
      .Atalhos = {{"DBGrid18",
                   nullptr,
                   {{"Adiciona10", "Adiciona", "SpeedButton23", "Insert"},
                    {"Excluir1", "Excluir", "Sb_ExcluiContaCategoria", "Ctrl+Del"}}}},
  };
});

}  // namespace

namespace registry::cliente {

bool UtilizaContaAnaliticaAutomatica(double Empresa) {
  // One company of the group with both parameters set is enough. The group is the company, those
  // it is a branch of and its own branches. With FILIAL pairs 1-5 and 1-6, company 1 gives 1, 5
  // and 6, while company 5 gives 1 and 5 but not 6. The select from DUAL keeps the company itself
  // in when it has no pair at all.
  return !Abre({"SELECT 1 FROM QUELM_FIS.PARAMETROS P",
                " WHERE P.CRIAR_CONTA_ANALIT_CLIENTE = 1 AND P.UTILIZA_CONTAS_ANALITICAS = 1",
                std::string("   AND P.CODIGO_EMPRESA IN ") + kGrupo},
               {{"EMPRESA", Empresa}})
              ->IsEmpty();
}

bool ValidaClassificacaoContaSintetica(const std::string& TipoClassificacao, double Empresa) {
  auto p = Abre({"SELECT P.TIPO_CLASSIFICACAO_CLIENTE FROM QUELM_FIS.PARAMETROS P",
                 " WHERE P.CRIAR_CONTA_ANALIT_CLIENTE = 1 AND P.UTILIZA_CONTAS_ANALITICAS = 1",
                 std::string("   AND P.CODIGO_EMPRESA IN ") + kGrupo, " ORDER BY P.CODIGO_EMPRESA"},
                {{"EMPRESA", Empresa}});
  // No company of the group with automatic accounts means there is no classification to compare
  // with, so nothing is refused.
  if (p->IsEmpty()) return true;
  // Only the first row counts, the one with the lowest company code. If company 1 is set to "A"
  // and company 5 to "P", an account of type "A" passes and one of type "P" is refused with a
  // message naming Passivo and Ativo.
  const std::string parametro = p->Fields(0)->AsString();
  if (parametro == TipoClassificacao) return true;
  Aviso("Atenção! O Tipo da Conta Sintética Informada \"" + NomeClassificacao(TipoClassificacao) +
        "\" não é o mesmo tipo de conta parametrizado em Parâmetros Contábil, Aba Contas Contábeis/Conta Analítica "
        "Automática/Cliente \"" +
        NomeClassificacao(parametro) + "\".");
  return false;
}

void InsereContaAnaliticaCliente(double ContaSintetica, double Empresa, double Cliente) {
  // The procedure is called through an anonymous block, which returns no rows, hence ExecSQL and
  // not Open. A failure comes out as an exception, which ConfirmaContaAnalitica turns into its own
  // message.
  auto q = framework::ConsultaCurta({"begin", "  quelm_fis.pkg_parametro_cliente.insere_conta_analitica_cliente(:codigo_empresa,",
                                     ":codigo_cliente,", ":codigo_conta_sintetica);", "end;"});
  q->ParamByName("codigo_empresa")->SetAsFloat(Empresa);
  q->ParamByName("codigo_cliente")->SetAsFloat(Cliente);
  q->ParamByName("codigo_conta_sintetica")->SetAsFloat(ContaSintetica);
  q->ExecSQL();
}

}  // namespace registry::cliente
