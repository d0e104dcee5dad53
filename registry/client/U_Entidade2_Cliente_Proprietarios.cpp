/*
 * Shows a client's owners in a grid and checks each one before it is posted. The buttons put the
 * owner's stored share in the form's old_percentual and then call the editor, which works on the
 * same dataset as the grid. Posting fires BeforePost, which reads the document from the editor and
 * subtracts old_percentual from the stored total, so the share must be set before the editor
 * opens. An exception there stops the post.
 */
#include "registry/client/U_Entidade2_Cliente_Proprietarios.h"

#include <cmath>

#include "framework/C_PesquisaGlobal.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/br/checkdoc.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"
#include "registry/client/U_Entidade2_Cliente_Proprietario.h"

using namespace registry::cliente;

namespace {

// Also the base of the data source's name: the form's component "ds" plus this text feeds both the
// grid and the editor.
const char* const kLista = "Q_Entidade2_Proprietario";

// Posted owners are cached and written by these statements. The update may set the key too, so it
// finds the row by the OLD_ value.
void Prepara(TF_Entidade2_Cliente& f, db::TQuery& q) {
  q.SetCachedUpdates(true);
  q.SetUpdateObject(framework::Atualizacao(
      &f, "Upd_Entidade2_Proprietario",
      {"UPDATE /*PRG#4358*/ QUELM_FIN.CLIENTE_PROPRIETARIO SET ID_CLIENTE_PROPRIETARIO = :ID_CLIENTE_PROPRIETARIO,",
       "       CODIGO_CLIENTE = :CODIGO_CLIENTE, NOME = :NOME, CPF = :CPF, PERCENTUAL = :PERCENTUAL,",
       "       DATA_ENTRADA = :DATA_ENTRADA", " WHERE ID_CLIENTE_PROPRIETARIO = :OLD_ID_CLIENTE_PROPRIETARIO"},
      {"INSERT /*PRG#4358*/ INTO QUELM_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE, NOME, CPF,",
       "       PERCENTUAL, DATA_ENTRADA)",
       "VALUES (:ID_CLIENTE_PROPRIETARIO, :CODIGO_CLIENTE, :NOME, :CPF, :PERCENTUAL, :DATA_ENTRADA)"},
      {"DELETE /*PRG#4358*/ FROM QUELM_FIN.CLIENTE_PROPRIETARIO",
       " WHERE ID_CLIENTE_PROPRIETARIO = :OLD_ID_CLIENTE_PROPRIETARIO"}));
  q.AfterInsert = [&f](db::TDataSet* ds) { proprietarios::AfterInsert(f, *ds); };
  q.BeforePost = [&f](db::TDataSet* ds) { proprietarios::BeforePost(f, *ds); };
}

const TRegistraPaginaCliente registro([] {
  return TModuloPagina{
      .nome = "proprietarios",
      .pagina = TPaginaCliente::DadosPessoais,
      .Controles = [](TF_Entidade2_Cliente& f, ui::TTabSheet&) { new TPaginaProprietarios(f); },
      .Conjuntos = {{.nome = kLista,
                     .sql = {"SELECT /*PRG#4358*/ ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE, NOME, CPF, PERCENTUAL,",
                             "       DATA_ENTRADA", "  FROM QUELM_FIN.CLIENTE_PROPRIETARIO",
                             " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"},
                     .parametro = "CODIGO_CLIENTE",
                     .passo = 3,
                     .prepara = Prepara}},
      .CriaSubformularios =
          [](TF_Entidade2_Cliente& f) {
            // The editor takes the list's data source at construction, so that component must
            // already be on the form.
            F_Entidade2_Cliente_Proprietario = new TF_Entidade2_Cliente_Proprietario(
                &f, dynamic_cast<db::TDataSource*>(f.FindComponent(std::string("ds") + kLista)));
          },
      .LiberaSubformularios =
          [](TF_Entidade2_Cliente&) {
            delete F_Entidade2_Cliente_Proprietario;
            F_Entidade2_Cliente_Proprietario = nullptr;
          },
      .Atalhos = {{"DBGrid10",
                   "B_MODIFICA2",
                   {{"Adiciona8", "Adiciona", "B_ADICIONA2", "Insert"},
                    {"Modifica8", "Modifica", "B_MODIFICA2", "Enter"},
                    {"Exclui9", "Exclui", "B_EXCLUI2", "Ctrl+Del"}}}}};
});

// Turns a click or a post that comes while no editor exists into a readable error instead of a
// null access.
TF_Entidade2_Cliente_Proprietario& Editor() {
  if (F_Entidade2_Cliente_Proprietario == nullptr) throw rtl::Exception("O editor de proprietários não está aberto.");
  return *F_Entidade2_Cliente_Proprietario;
}

// Shares are binary doubles, and sums such as 33.3 + 33.3 + 33.4 need not land exactly on 100.
// Differences below 1e-9 count as equal.
bool Igual(double a, double b) { return std::fabs(a - b) < 1e-9; }

}  // namespace

// The form owns this component and so frees it, which is why the registration can create it
// without keeping a pointer.
TPaginaProprietarios::TPaginaProprietarios(TF_Entidade2_Cliente& f) : rtl::TComponent(&f), f_(f) {
  SetName("PaginaProprietarios");
  GroupBox8 = ui::New<ui::TGroupBox>(&f, "GroupBox8", f.tsDadosPessoais);
  GroupBox8->SetCaption("Proprietários");
  GroupBox8->SetBounds(8, 400, 860, 170);
  auto* fonte = dynamic_cast<db::TDataSource*>(f.FindComponent(std::string("ds") + kLista));
  DBGrid10 = framework::Grade(
      &f, GroupBox8, "DBGrid10", fonte,
      {{"NOME", "Nome"}, {"CPF", "CPF/CNPJ"}, {"PERCENTUAL", "Percentual"}, {"DATA_ENTRADA", "Data Entrada"}});
  DBGrid10->SetBounds(8, 16, 740, 146);
  DBGrid10->OnTitleClick = [this](rtl::TObject*, ui::TColumn* c) { OrdenaGridPorTitulo(DBGrid10, c); };
  const auto b = Botoes(&f, GroupBox8, {{"B_ADICIONA2", "Adiciona"}, {"B_MODIFICA2", "Modifica"}, {"B_EXCLUI2", "Exclui"}},
                        756, 16);
  B_ADICIONA2 = b[0];
  B_MODIFICA2 = b[1];
  B_EXCLUI2 = b[2];
  // Stacks the buttons 28 pixels apart, at tops 16, 44 and 72.
  for (int i = 0; i < 3; ++i) b[i]->SetBounds(756, 16 + 28 * i, 94, 24);
  B_ADICIONA2->OnClick = ui::Bind(this, &TPaginaProprietarios::B_ADICIONA2Click);
  B_MODIFICA2->OnClick = ui::Bind(this, &TPaginaProprietarios::B_MODIFICA2Click);
  B_EXCLUI2->OnClick = ui::Bind(this, &TPaginaProprietarios::B_EXCLUI2Click);
}

// A client row still in edit is saved first, and a refused save ends the call, since the owner row
// needs the client's code. The old share is 0 because a new owner has none stored.
void TPaginaProprietarios::B_ADICIONA2Click(rtl::TObject*) {
  if (f_.Editando() && !f_.GravaDados()) return;
  f_.old_percentual = 0;
  Editor().NovoRegistro(&ConjuntoCliente(kLista));
  // With a registration type filled in, the two credit lists are read again for this client; a
  // list the form does not have is skipped.
  if (!Texto(f_.qryCliente->FieldByName("ID_TIPO_CADASTRO")->Value()).empty())
    for (const char* nome : {"Q_Limite", "Q_Documentacao"})
      if (db::TQuery* q = f_.Conjunto(nome)) {
        q->Close();
        // The credit lists name their client parameter CLIENTE.
        db::TParam* cliente = q->Params().FindParam("CLIENTE");
        // The fallback name is looked up with ParamByName, so the query must have one of the two
        // parameters.
        if (cliente == nullptr) cliente = q->ParamByName("CODIGO_CLIENTE");
        cliente->SetAsFloat(f_.CodigoCliente());
        q->Open();
      }
}

// Keeps the stored share before the editor can change it; BeforePost takes it out of the total.
void TPaginaProprietarios::B_MODIFICA2Click(rtl::TObject*) {
  db::TQuery& q = ConjuntoCliente(kLista);
  if (q.IsEmpty()) return;
  f_.old_percentual = Numero(q.FieldByName("PERCENTUAL")->Value());
  Editor().AlteraRegistro(&q);
}

void TPaginaProprietarios::B_EXCLUI2Click(rtl::TObject*) {
  db::TQuery& q = ConjuntoCliente(kLista);
  if (q.IsEmpty()) return;
  Editor().ExcluiRegistro(&q);
}

namespace registry::cliente::proprietarios {

// The key comes from the sequence and the client from the form. The share starts at 0, so the
// total in BeforePost has a number to add.
void AfterInsert(TF_Entidade2_Cliente& f, db::TDataSet& ds) {
  ds.FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
  ds.FieldByName("ID_CLIENTE_PROPRIETARIO")->SetAsFloat(ProximoSequencial("QUELM_FIN.SQ_CLIENTE_PROPRIETARIO"));
  ds.FieldByName("PERCENTUAL")->SetAsFloat(0);
}

// Runs inside the owner editor's save: a refusal raises and the editor
// keeps the row; nothing here ends the transaction.
void BeforePost(TF_Entidade2_Cliente& f, db::TDataSet& ds) {
  // The document is read from the edit's text, not from the dataset, so the checks see exactly
  // what was typed.
  TF_Entidade2_Cliente_Proprietario& editor = Editor();
  const std::string documento = editor.DBEdit4->Text();
  // With the setting on, under 11 characters is refused as a CPF, 12 or 13 as a CNPJ, 11 goes to
  // the CPF check and 14 or more to the CNPJ check. A CPF typed with its two dots and dash has 14
  // characters and is therefore checked as a CNPJ.
  if (Numero(PegaConfig("VALIDAR_CNPJ_CPF")) == 1) {
    // The text's length (not its digits) tells a CPF from a CNPJ.
    const size_t n = documento.size();
    if (n == 12 || n == 13) throw rtl::Exception("CNPJ inválido !");
    if (n < 11) throw rtl::Exception("CPF inválido !");
    if (n == 11) {
      editor.CheckCPF1->SetDocumento(documento);
      if (!editor.CheckCPF1->Validar()) throw rtl::Exception("CPF inválido !");
    } else {
      editor.CheckCGC1->SetDocumento(documento);
      if (!editor.CheckCGC1->Validar()) throw rtl::Exception("CNPJ inválido !");
    }
  }
  // Everything below, the own-document check, the share total and the question about other
  // clients, applies only with this setting at 1.
  if (Numero(ConfigDetalhe("APROVACAO_LIMITE_CREDITO")) != 1) return;
  const std::string proprio = Texto(CampoEntidade("CPF_CNPJ"));
  const std::string digitos = SomenteNumeros(documento);
  // Compared as typed and by digits alone, so punctuation does not hide a match. Empty digits are
  // excluded, or two texts without a digit would count as equal.
  if (!documento.empty() && (documento == proprio || (!digitos.empty() && digitos == SomenteNumeros(proprio))))
    throw rtl::Exception("CPF/CNPJ Inválido !");
  {
    auto q = framework::ConsultaCurta({" SELECT /*PRG#4358*/ SUM(percentual) percentual ",
                                       "   FROM QUELM_FIN.CLIENTE_PROPRIETARIO ",
                                       "  WHERE CODIGO_CLIENTE = :codigo_cliente "});
    q->ParamByName("codigo_cliente")->SetAsFloat(f.CodigoCliente());
    q->Open();
    // A new row is not in the stored sum yet, so nothing is taken out for it. An edited row is,
    // with its old share.
    const double anterior = ds.State() == db::dsInsert ? 0 : f.old_percentual;
    // Stored shares of 60 and 30 sum to 90. Changing the 30 to 45 gives 90 - 30 + 45 = 105 and is
    // refused; changing it to 35 gives 95, which only warns and goes on.
    const double total = Numero(q->Fields(0)->Value()) - anterior + Numero(ds.FieldByName("PERCENTUAL")->Value());
    if (!Igual(total, 100) && total > 100) throw rtl::Exception("Percentual sobre participação Excede 100%");
    if (!Igual(total, 100) && total < 100) Aviso("Percentual sobre participação não Excedeu 100%");
  }
  auto q = framework::ConsultaCurta({"SELECT /*PRG#4358*/ CODIGO_CLIENTE FROM QUELM_FIN.CLIENTE_PROPRIETARIO",
                                     " WHERE CPF = :CPF"});
  // The match is on the text as typed, so a document stored with other punctuation is not found.
  q->ParamByName("CPF")->SetAsString(documento);
  q->Open();
  std::string clientes;
  // Builds a list such as "12, 57" for the question. With no client found, the post goes through
  // without asking.
  for (; !q->Eof(); q->Next()) clientes += (clientes.empty() ? "" : ", ") + Inteiro(q->Fields(0)->Value());
  if (clientes.empty()) return;
  const std::string pergunta = "O sócio " + Texto(ds.FieldByName("NOME")->Value()) +
                               " é também sócio do(s) seguinte(s) cliente(s): " + clientes + "." +
                               " Deseja continuar o Cadastramento do mesmo?";
  // "No" stops the save quietly: the question was the message.
  if (ui::MessageDlg(pergunta, ui::TMsgDlgType::mtInformation, ui::mbYesNo) != ui::mrYes) rtl::Abort();
}

}  // namespace registry::cliente::proprietarios
