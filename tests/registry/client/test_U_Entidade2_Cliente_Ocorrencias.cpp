// The occurrences of a client and their files, and the client's
// attachments: the server's clock dates a new occurrence, a taxpayer
// registry one is locked, a stored file is written under its last name
// component and a program is never opened, an attachment without a name
// writes nothing.
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>

#include "framework/U_ArquivoGuardado.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente_Anexo.h"
#include "registry/client/U_Entidade2_Cliente_Detalhe_Historico_Ocorrencia.h"
#include "registry/client/U_Entidade2_Cliente_Ocorrencias.h"
#include "tests/registry/client/cliente_paginas_fixture.h"
#include "tests/support/sessao_encaminhada.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

// The server's clock stands at a day no workstation has.
class SessaoRelogio : public SessaoEncaminhada {
 public:
  using SessaoEncaminhada::SessaoEncaminhada;
  // Execute and OpenCursor both rewrite the text, so the replaced clock holds whichever way the
  // query is run; the binds pass through unchanged.
  db::ResultSet Execute(std::string_view sql, const std::vector<db::BindValue>& binds) override {
    return SessaoEncaminhada::Execute(Troca(sql), binds);
  }
  std::unique_ptr<db::Cursor> OpenCursor(std::string_view sql, const std::vector<db::BindValue>& binds,
                                         int fetch) override {
    return real().OpenCursor(Troca(sql), binds, fetch);
  }
  // Savepoints are forwarded to the real session under the same names, so a partial rollback acts
  // on the work that really ran there.
  void Savepoint(const std::string& n) override { real().Savepoint(n); }
  void RollbackToSavepoint(const std::string& n) override { real().RollbackToSavepoint(n); }
  void ReleaseSavepoint(const std::string& n) override { real().ReleaseSavepoint(n); }

 private:
  // Replaces the clock query by one that gives a fixed time and hands back other text as it came.
  // The search may match only at position 0, which makes it a test for how the statement begins.
  // The alias "Data" is kept, so a reader that looks the column up by name still finds it.
  static std::string Troca(std::string_view sql) {
    std::string s(sql);
    if (s.rfind("SELECT SYSDATE \"Data\" FROM DUAL", 0) == 0) return "SELECT TIMESTAMP '2031-07-08 09:10:11' \"Data\" FROM DUAL";
    return s;
  }
};

// Records each path instead of opening it, so a test can compare exactly what would have been
// opened.
class Abridor : public arquivo_guardado::TAbridor {
 public:
  void Abre(const std::string& caminho) override { abertos.push_back(caminho); }
  std::vector<std::string> abertos;
};

// The opener is set for the whole program by pointer, so TearDown must withdraw it before the
// fixture, which owns abridor_, is destroyed.
class Ocorrencias : public ClientePaginasTest {
 protected:
  void SetUp() override {
    ClientePaginasTest::SetUp();
    arquivo_guardado::DefineAbridor(&abridor_);
    cliente_ = NovoCliente();
  }
  void TearDown() override {
    arquivo_guardado::DefineAbridor(nullptr);
    ClientePaginasTest::TearDown();
  }
  // Writes the row directly, past the detail form, which lets a test store types and file names of
  // its own choosing. The content is bound as a blob, and the date is fixed.
  void Ocorrencia(int seq, const char* tipo, const std::string& nome, const std::string& conteudo) {
    Exec("INSERT INTO QUELM_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, HISTORICO, "
         "TIPO_CONSULTA, NOME_ARQUIVO, ARQUIVO_OCORRENCIA) VALUES (:S, :C, TIMESTAMP '2024-03-01 08:00:00', 'HIST', "
         ":T, :N, :A)",
         {{"S", db::TFieldType::ftFloat, seq},
          {"C", db::TFieldType::ftFloat, cliente_},
          {"T", db::TFieldType::ftString, tipo},
          {"N", db::TFieldType::ftString, nome},
          {"A", db::TFieldType::ftBlob, conteudo}});
  }
  // The occurrences page with `script`.
  void NaPagina(std::function<void(TF_Entidade2_Cliente&, TPaginaOcorrencias&)> script) {
    MostraCliente(cliente_, [&](TF_Entidade2_Cliente& f) {
      ui::user::SelectPage(f.TabSheet1);
      script(f, Pagina<TPaginaOcorrencias>(f, "PaginaOcorrencias"));
    });
  }
  Abridor abridor_;
  int cliente_ = 0;
};

TEST_F(Ocorrencias, ANewOccurrenceIsDatedByTheServersClock) {
  // The wrapper is a local object around the fixture's session: the handle must be set back to
  // sessao_ before the test ends, or the database would keep a pointer to a destroyed session.
  SessaoRelogio relogio(sessao_);
  database_.SetHandle(&relogio);
  const int commits = sessao_.Commits;
  NaPagina([&](TF_Entidade2_Cliente&, TPaginaOcorrencias& p) {
    // The script for the modal form is registered before the click, because the click that opens
    // the form runs it to its end.
    driver.OnModal<TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia>(
        [&](TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia& e) {
          SetText(e.memHistorico, "CONSULTA AO SERASA");
          Click(e.B_Grava);
        });
    Click(p.SpeedButton14);
  });
  EXPECT_TRUE(NadaConfirmado(commits));  // the detail form commits the occurrence
  form_->ConfirmaAlteracoes(false);
  database_.SetHandle(&sessao_);
  // Date, type and text are joined into one value, so one comparison covers the three. The script
  // typed only the text; the type O and the date come from the form.
  EXPECT_EQ(Valor("SELECT TO_CHAR(DATA, 'YYYY-MM-DD HH24:MI:SS') || ' ' || TIPO_CONSULTA || ' ' || HISTORICO FROM "
                  "QUELM_FIN.OCORRENCIA_CLIENTE"),
            "2031-07-08 09:10:11 O CONSULTA AO SERASA");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(Ocorrencias, ATaxpayerRegistryOccurrenceIsLockedAndKept) {
  Ocorrencia(70, "Z", "", "");
  NaPagina([&](TF_Entidade2_Cliente&, TPaginaOcorrencias& p) {
    driver.OnModal<TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia>(
        [&](TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia& e) {
          EXPECT_TRUE(e.memHistorico->ReadOnly());
          EXPECT_TRUE(e.rgTipoOcorrencia->ReadOnly());
          EXPECT_TRUE(e.dedtData->ReadOnly());
          Click(e.B_Sair);
        });
    Click(p.SpeedButton15);
    // The first button opens the locked form; the second tries to delete and must end in the
    // refusal box, leaving the row counted below.
    Click(p.SpeedButton16);
  });
  form_->ConfirmaAlteracoes(false);
  EXPECT_EQ(Caixas(), std::vector<std::string>{"Operação não Permitida! Não é possivel excluir uma ocorrência do Tipo "
                                               "Ocorrência Sefaz."});
  EXPECT_EQ(Linhas("SELECT COUNT(*) FROM QUELM_FIN.OCORRENCIA_CLIENTE"), 1);
}

// A stored file: no name gives the message; folder parts and parent steps
// are dropped; a program is written but not opened.
TEST_F(Ocorrencias, AStoredFileIsWrittenUnderItsLastNameAndAProgramIsNotOpened) {
  struct Caso {
    const char* nome;
    const char* gravado;  // "" none
    bool aberto;
  };
  // Both separators are covered: "..\\..\\x.exe" must come down to "x.exe" and "a/b/y.pdf" to
  // "y.pdf". Only the second is expected to be opened, although both are written.
  const Caso casos[] = {{"", "", false}, {"..\\..\\x.exe", "x.exe", false}, {"a/b/y.pdf", "y.pdf", true}};
  int seq = 80;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // One occurrence is left at a time, so the file button can only act on the row of the current
    // case.
    Exec("DELETE FROM QUELM_FIN.OCORRENCIA_CLIENTE");
    Ocorrencia(++seq, "O", c.nome, std::string("conteudo de ") + c.nome);
    const std::string caminho = arquivo_guardado::Pasta() + c.gravado;
    // A file left by an earlier run would make the content check pass without a write. With no
    // expected name the path is the folder itself, so nothing is removed.
    if (c.gravado[0] != 0) std::filesystem::remove(caminho);
    abridor_.abertos.clear();
    driver.Clear();
    NaPagina([&](TF_Entidade2_Cliente&, TPaginaOcorrencias& p) { Click(p.btnArquivo); });
    EXPECT_EQ(Caixas(), c.gravado[0] == 0 ? std::vector<std::string>{"Não há aquivo em anexo! Verifique."}
                                          : std::vector<std::string>{});
    if (c.gravado[0] != 0) {
      // The content includes the stored name, so bytes of another case would not match.
      EXPECT_EQ(rtl::ReadFileBytes(caminho), std::string("conteudo de ") + c.nome);
    }
    EXPECT_EQ(abridor_.abertos, c.aberto ? std::vector<std::string>{caminho} : std::vector<std::string>{});
    form_.reset();
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// An attachment whose stored name is empty: the message, and no file.
TEST_F(Ocorrencias, AnAttachmentWithoutANameWritesNothing) {
  // An empty name and ".." both leave no usable file name, and each must give the same message.
  Exec("INSERT INTO QUELM_FIN.ANEXO_CLIENTE (ID_ANEXO, CODIGO_CLIENTE, NOME_ANEXO, ANEXO, OBSERVACAO) VALUES "
       "(5, :C, '', 'bytes', 'SEM NOME'), (6, :C, '..', 'bytes', 'SO PONTOS')",
       {{"C", db::TFieldType::ftFloat, cliente_}});
  // A folder of this test's own: other tests write stored files too.
  char modelo[] = "/tmp/quelm-anexo-XXXXXX";
  // mkdtemp replaces the X characters in place, which is why the template is a writable array and
  // not a literal.
  ASSERT_NE(::mkdtemp(modelo), nullptr);
  const std::string temporario = modelo;
  const char* antigo = std::getenv("TMPDIR");
  // The value is copied because a later setenv may invalidate the pointer from getenv; afterwards
  // the pointer is only compared with null.
  const std::string tmpdirAntes = antigo != nullptr ? antigo : "";
  ::setenv("TMPDIR", temporario.c_str(), 1);
  // Counted after TMPDIR is changed, so that before and after look at the same folder.
  const auto antes = std::distance(std::filesystem::directory_iterator(arquivo_guardado::Pasta()),
                                   std::filesystem::directory_iterator());
  MostraCliente(cliente_, [&](TF_Entidade2_Cliente& f) {
    // A failed ASSERT returns from the lambda only, so the environment is still restored below.
    ASSERT_TRUE(f.SpeedButton20->Visible());
    driver.OnModal<TF_Entidade2_Cliente_Anexo>([&](TF_Entidade2_Cliente_Anexo& a) {
      for (a.MainTable->First(); !a.MainTable->Eof(); a.MainTable->Next()) Click(a.SpeedButton1);
      Click(a.B_Sair);
    });
    Click(f.SpeedButton20);
  });
  EXPECT_EQ(Caixas(), (std::vector<std::string>{"Anexo sem nome de arquivo! Verifique.",
                                                "Anexo sem nome de arquivo! Verifique."}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(arquivo_guardado::Pasta()),
                          std::filesystem::directory_iterator()),
            antes);
  // A variable that was not set is removed again, since setting it to an empty string would be a
  // different state.
  if (antigo != nullptr)
    ::setenv("TMPDIR", tmpdirAntes.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  std::filesystem::remove_all(temporario);
  EXPECT_TRUE(abridor_.abertos.empty());
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
