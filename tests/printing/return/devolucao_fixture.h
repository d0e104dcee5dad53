// The return layouts' tests: a fresh host database with "Data_Base" on it,
// the host's return form, the returns built by the invoice builder and
// selected as the host selects them, the report going to a port file, the
// dialogs scripted, and the placements read back by line and column.
#pragma once

#include <filesystem>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/U_Devolucao_Nota_Saida.h"
#include "platform/db/dbtables.h"
#include "platform/db/session.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/forms.h"
#include "platform/ui/testdriver.h"
#include "tests/host/notas_fixture.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/support/paginas.h"
#include "tests/support/sessao_falhas.h"
#include "tests/support/test_hostdb.h"

namespace devolucao_teste {

// The fault-injecting session that also keeps the text of every statement.
class SessaoRegistro : public SessaoFalhas {
 public:
  using SessaoFalhas::SessaoFalhas;
  db::ResultSet Execute(std::string_view sql, const std::vector<db::BindValue>& binds) override {
    Comandos.emplace_back(sql);
    return SessaoFalhas::Execute(sql, binds);
  }
  std::vector<std::string> Comandos;
};

class DevolucaoTest : public ::testing::Test {
 public:
  void SetUp() override {
    params = test_hostdb::FreshDatabase();
    session = db::OpenSession(params);
    registro = std::make_unique<SessaoRegistro>(*session);
    base = std::make_unique<db::TDatabase>(nullptr);
    base->SetDatabaseName("Data_Base");
    base->SetHandle(registro.get());
    ui::Application->SetDialogDriver(&dialogos);
    char modelo[] = "/tmp/quelm-devolucao-XXXXXX";
    ASSERT_NE(mkdtemp(modelo), nullptr);
    pasta = modelo;
  }
  void TearDown() override {
    form.reset();
    ui::Application->SetDialogDriver(nullptr);
    base.reset();
    registro.reset();
    session.reset();
    std::error_code ec;
    std::filesystem::remove_all(pasta, ec);
  }

  void Sql(const std::string& sql) { session->Execute(sql, {}); }
  rtl::Variant Um(const std::string& sql) {
    db::ResultSet r = session->Execute(sql, {});
    return r.rows.empty() ? rtl::Null : r.rows[0][0];
  }

  // The returns built so far stored, the form opened on `cursor` (the first
  // selected one by default), the selection written as the host writes it.
  TF_Devolucao_Nota_Saida& Form(const std::vector<double>& selecionadas, double cursor = 0) {
    construtor.Executa(*session);
    Sql("DELETE FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0");
    for (double id : selecionadas)
      Sql("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, " + notas_teste::Numero(id) + ")");
    form.reset(ui::Create<TF_Devolucao_Nota_Saida>(nullptr));
    form->AbreDevolucoes(0);
    EXPECT_TRUE(form->PosicionaDevolucao(cursor != 0 ? cursor : selecionadas.at(0)));
    prn::TRDprint& rd = *form->RDprint1;
    rd.UsaGerenciadorImpr = false;
    rd.PortaComunicacao = pasta + "/lpt1";
    rd.SpoolerCommand = "dd status=none of=" + pasta + "/spool.prn";
    rd.PreviewFolder = pasta;
    rd.Dialogs.Setup = [this](prn::TRDprint&) {
      if (setup.empty()) return prn::TSetupResposta::Confirmar;
      const prn::TSetupResposta r = setup.front();
      setup.pop_front();
      return r;
    };
    rd.Dialogs.Preview = [](prn::TRDprint&, const prn::TPreviewFiles&) { return false; };
    return *form;
  }
  prn::TRDprint& Rd() { return *form->RDprint1; }

  // Runs a routine; true when it ended with the silent abort.
  template <class F>
  bool Roda(F rotina) {
    try {
      rotina(form.get(), form->RDprint1);
    } catch (const rtl::EAbort&) {
      return true;
    }
    return false;
  }

  const prn::TPage& Pagina(int n) const { return form->RDprint1->Pages().at(static_cast<size_t>(n - 1)); }
  int Paginas() const { return static_cast<int>(form->RDprint1->Pages().size()); }
  // The one text at a position ("<none>", or "<n texts>").
  std::string Em(int pagina, int linha, int coluna) const { return Em(Pagina(pagina), linha, coluna); }
  // What reached the port, read back from its ESC/P stream.
  TDecodedEscP Porta() const {
    std::ifstream f(pasta + "/lpt1", std::ios::binary);
    return DecodeEscP(std::string(std::istreambuf_iterator<char>(f), {}));
  }
  static std::string Em(const prn::TPage& pagina, int linha, int coluna) {
    std::vector<std::string> v;
    for (const prn::TPlacement& p : pagina)
      if (p.Linha == linha && p.Coluna == coluna) v.push_back(p.Texto);
    if (v.empty()) return "<none>";
    if (v.size() > 1) return "<" + std::to_string(v.size()) + " texts>";
    return v[0];
  }
  // The lines of a page with a text at that column, in order.
  std::vector<int> LinhasNaColuna(int pagina, int coluna) const {
    std::vector<int> out;
    for (const prn::TPlacement& p : Pagina(pagina))
      if (p.Coluna == coluna) out.push_back(p.Linha);
    return out;
  }
  // The first cell of a page where a placement strikes a character over
  // another's ("" when none does); every text in the page's default pitch.
  static std::string Sobreposta(const prn::TPage& pagina) { return paginas::Sobreposta(pagina); }
  bool Contem(int pagina, const std::string& texto) const { return Contem(Pagina(pagina), texto); }
  static bool Contem(const prn::TPage& pagina, const std::string& texto) {
    for (const prn::TPlacement& p : pagina)
      if (p.Texto.find(texto) != std::string::npos) return true;
    return false;
  }

  std::string SituacaoDevolucao(double id) {
    return Um("SELECT SITUACAO FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " +
              notas_teste::Numero(id))
        .AsString();
  }
  rtl::Variant NumeroGravado(double id) {
    return Um("SELECT NUMERO_NOTA_ENTRADA FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " +
              notas_teste::Numero(id));
  }
  double Sequencia(int empresa) {
    return Um("SELECT SEQUENCIA_NOTA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = " +
              std::to_string(empresa))
        .AsFloat();
  }

  // Only the first `produtos` products of the builder keep an ICMS rule
  // with an observation (an item line of its own on some forms); the others'
  // rules have none.
  void ObservacaoIcms(int produtos) {
    construtor.Executa(*session);
    const std::string grupo = notas_teste::Numero(800000 + 6), outro = notas_teste::Numero(800000 + 99);
    Sql("INSERT INTO QUELM_VEN.GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, DESCRICAO) VALUES (" + outro + ", 'COM OBSERVACAO')");
    Sql("INSERT INTO QUELM_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, SEQUENCIAL_CATEGORIA_PEDIDO, DESTINO, "
        "CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, REDUCAO, OBSERVACAO) SELECT " + outro +
        ", SEQUENCIAL_CATEGORIA_PEDIDO, DESTINO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, REDUCAO, "
        "'ICMS CONFORME RICMS' FROM QUELM_VEN.ITEM_GRUPO_ICMS WHERE SEQUENCIAL_GRUPO_ICMS = " + grupo);
    Sql("UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = NULL WHERE SEQUENCIAL_GRUPO_ICMS = " + grupo);
    Sql("UPDATE QUELM_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = " + outro + " WHERE SEQUENCIAL_PRODUTO < " +
        notas_teste::Numero(800000 + 10 + produtos) + " AND SEQUENCIAL_GRUPO_ICMS = " + grupo);
  }

  // The items of return `id` from the 21st on, each on a product of its own
  // (made like the builder's twenty, keys from 800030): the builder's
  // products repeat from there, and a product twice on the returned invoice
  // joins each of its return items twice.
  void ProdutosProprios(double id) {
    construtor.Executa(*session);
    Sql("INSERT INTO QUELM_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, COMESTIVEL, DESCRICAO, "
        "DESCRICAO_FATURAMENTO, DESCRICAO_EXPORTACAO, CODIGO_UNIDADE_MEDIDA, CODIGO_UNIDADE_PESO, "
        "SEQUENCIAL_GRUPO_ICMS, ID_CLASSIFICACAO_FISCAL, CLASSIFICACAO_FISCAL, EMBALAGEM, ALIQUOTA_IPI) "
        "SELECT 800010 + G.I, 800010 + G.I, P.COMESTIVEL, 'CORTE BOVINO ' || (G.I + 1), "
        "'CORTE BOVINO CONGELADO ' || (G.I + 1), 'FROZEN BEEF CUT ' || (G.I + 1), P.CODIGO_UNIDADE_MEDIDA, "
        "P.CODIGO_UNIDADE_PESO, P.SEQUENCIAL_GRUPO_ICMS, P.ID_CLASSIFICACAO_FISCAL, P.CLASSIFICACAO_FISCAL, "
        "P.EMBALAGEM, P.ALIQUOTA_IPI FROM QUELM_VEN.PRODUTO P, GENERATE_SERIES(20, 59) G(I) "
        "WHERE P.SEQUENCIAL_PRODUTO = 800010 + MOD(G.I, 20) AND NOT EXISTS (SELECT 1 FROM QUELM_VEN.PRODUTO Q "
        "WHERE Q.SEQUENCIAL_PRODUTO = 800010 + G.I)");
    const std::string nota =
        "(SELECT SEQUENCIAL_NOTA_SAIDA FROM QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA WHERE "
        "ID_DEVOLUCAO_CLIENTE = " +
        notas_teste::Numero(id) + ")";
    const std::string ligacao =
        "(SELECT ID_DEVOLUCAO_CLIENTE_NOTA FROM QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA WHERE "
        "ID_DEVOLUCAO_CLIENTE = " +
        notas_teste::Numero(id) + ")";
    // Item i (from 0) has the quantity i + 1 on both sides.
    Sql("UPDATE QUELM_VEN.ITEM_SAIDA_PRODUTO SET SEQUENCIAL_PRODUTO = 800009 + QUANTIDADE "
        "WHERE QUANTIDADE > 20 AND SEQUENCIAL_NOTA_SAIDA IN " +
        nota);
    Sql("UPDATE QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM SET SEQUENCIAL_PRODUTO = 800009 + QUANTIDADE "
        "WHERE QUANTIDADE > 20 AND ID_DEVOLUCAO_CLIENTE_NOTA IN " +
        ligacao);
  }

  // Whether another connection gets the sequence table's lock at once.
  bool OutraConexaoBloqueia() {
    auto outra = db::OpenSession(params);
    outra->StartTransaction();
    bool ok = true;
    try {
      outra->Execute("lock table quelm_mat.nota_saida_sequencia in exclusive mode nowait", {});
    } catch (const std::exception&) {
      ok = false;
    }
    outra->Rollback();
    return ok;
  }

  db::ConnectParams params;
  std::unique_ptr<db::Session> session;
  std::unique_ptr<SessaoRegistro> registro;
  std::unique_ptr<db::TDatabase> base;
  notas_teste::TConstrutorNotas construtor{800000, 1000};
  std::unique_ptr<TF_Devolucao_Nota_Saida> form;
  ui::TScriptedDialogDriver dialogos;
  std::deque<prn::TSetupResposta> setup;
  std::string pasta;
};

}  // namespace devolucao_teste
