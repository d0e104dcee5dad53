/*
 * Prints a batch of service invoices on one report and queues a database update for each. The
 * entry function sets up the page, refuses to run inside an open transaction, reads all the
 * invoice numbers for the markings, then goes through the same query again to print. TServico
 * prints the invoice the query stands on, and its row counter decides when an item list needs
 * another page. Any exception while printing goes to the markings' failure handling before the
 * report is closed.
 */
#include "printing/outgoing/U_ImpressaoNotaSaidaAvulsaServicoQuintelas.h"

#include <string>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"

namespace {

// Items use rows 22 to 45; the observations start at row 47 and the tax figures at row 54, or
// lower if the text above them has gone further.
constexpr int kPrimeiraLinha = 22, kUltimaLinha = 45, kLinhaObservacao = 47, kLinhaIss = 54;
constexpr int kLarguraDescricao = 84;

// Prints the current invoice of Q_NotaSaida. linha_ is the next row to print on and is shared by
// all the methods; it must not be advanced through the items without calling Cabecalho, which is
// what changes the page.
class TServico {
 public:
  TServico(TF_Nota_Avulsa& f, prn::TRDprint& rd) : f_(f), rd_(rd) {}

  void Nota() {
    db::TQuery& nota = *f_.Q_NotaSaida;
    temPagina_ = false;
    // Any row past 45 makes Cabecalho print; with temPagina_ still false it does so without a page
    // break, since the caller has already made the one between invoices.
    linha_ = 55;
    Cabecalho();
    temPagina_ = true;
    db::TQuery& itens = *f_.Q_Itens;
    itens.Close();
    itens.ParamByName("SEQUENCIAL_NOTA_SAIDA")->SetAsFloat(nota.FieldByName("SEQUENCIAL_NOTA_SAIDA")->AsFloat());
    itens.Open();
    linha_ = kPrimeiraLinha;
    for (itens.First(); !itens.Eof(); itens.Next()) Item(itens);
    itens.Close();
    if (linha_ < kLinhaObservacao) linha_ = kLinhaObservacao;
    if (!nota.FieldByName("OBSERVACOES_CORPO")->IsNull()) {
      const std::string obs = nota.FieldByName("OBSERVACOES_CORPO")->AsString();
      // The pieces start at characters 1, 141 and 281, so at most 420 characters are taken; a text
      // of 200 gives pieces of 140 and 60, and the empty third is skipped.
      for (int inicio = 1; inicio <= 281; inicio += 140)
        if (const std::string pedaco = rtl::Copy(obs, inicio, 140); !pedaco.empty()) ObservacaoCorpo(pedaco);
    }
    if (linha_ < kLinhaIss) linha_ = kLinhaIss;
    db::TQuery& iss = *f_.Q_Tributacao;
    iss.Close();
    iss.ParamByName("SEQUENCIAL_NOTA_SAIDA")->SetAsFloat(nota.FieldByName("SEQUENCIAL_NOTA_SAIDA")->AsFloat());
    iss.Open();
    // An invoice without a tax row prints zeros for base, rate and tax; the total further right
    // comes from the invoice itself.
    auto valor = [&iss](const char* c) { return iss.Eof() ? 0.0 : iss.FieldByName(c)->AsFloat(); };
    rd_.Imp(linha_, 30, JustificaDireita(rtl::FormatFloat("###,###,##0.00", valor("BASE_CALCULO")), 7));
    rd_.Imp(linha_, 48, JustificaDireita(rtl::FormatFloat("00#.###", valor("ALIQUOTA")), 7));
    rd_.Imp(linha_, 79, JustificaDireita(rtl::FormatFloat("###,###,##0.00", valor("IMPOSTO_DEBITADO")), 10));
    rd_.Imp(linha_, 150,
            JustificaDireita(rtl::FormatFloat("###,###,##0.00", nota.FieldByName("VALOR_TOTAL")->AsFloat()), 10));
    iss.Close();
  }

 private:
  // The header of a page, when the body has no row left on it.
  void Cabecalho() {
    // Safe to call after every row: nothing happens until linha_ reaches 46, and then the header
    // is printed and linha_ goes back to 22.
    if (linha_ <= kUltimaLinha) return;
    db::TQuery& nota = *f_.Q_NotaSaida;
    if (!nota.Eof() && temPagina_) rd_.NovaPagina();
    const std::string documento =
        kit::DocumentoPorPosicao(kit::MesmoCodigo(nota.FieldByName("TIPO_PESSOA")->AsString(), "J"),
                                 nota.FieldByName("CNPJ_CLIENTE")->AsString());
    auto texto = [&nota](const char* coluna) { return nota.FieldByName(coluna)->AsString(); };
    rd_.Imp(13, 2, JustificaEsquerda(texto("DESCRICAO_NATUREZA_OPERACAO"), 30));
    rd_.Imp(13, 42, texto("CODIGO_NATUREZA_OPERACAO"));
    rd_.Imp(13, 60, rtl::FormatDateTime("dd/mm/yyyy", nota.FieldByName("DATA_EMISSAO")->AsDateTime()));
    rd_.ImpF(13, 140, texto("NOTA_SAIDA"), prn::Comprimir17);
    rd_.Imp(16, 13, texto("NOME_CLIENTE"));
    rd_.Imp(17, 13, texto("ENDERECO_CLIENTE"));
    rd_.Imp(17, 100, texto("CIDADE_CLIENTE"));
    rd_.Imp(17, 150, texto("UF_CLIENTE"));
    rd_.Imp(18, 13, documento);
    rd_.Imp(18, 75, texto("INSCRICAO_ESTADUAL_CLIENTE"));
    linha_ = kPrimeiraLinha;
  }

  void Item(db::TQuery& itens) {
    const std::string descricao = JuntaLinhas(TrocaCaracteresEspeciais(itens.FieldByName("DESCRICAO")->AsString()));
    rd_.Imp(linha_, 1, JustificaDireita(itens.FieldByName("CODIGO_PRODUTO")->AsString(), 7));
    const double quantidade = itens.FieldByName("QUANTIDADE")->AsFloat();
    // A zero quantity leaves its column blank.
    if (quantidade != 0) rd_.Imp(linha_, 20, JustificaDireita(rtl::FormatFloat("00#.###", quantidade), 7));
    rd_.Imp(linha_, 31, JustificaEsquerda(rtl::Copy(descricao, 1, kLarguraDescricao), kLarguraDescricao));
    rd_.Imp(linha_, 124,
            JustificaDireita(rtl::FormatFloat("###,###,##0.00", itens.FieldByName("VALOR_UNITARIO")->AsFloat()), 10));
    rd_.Imp(linha_, 150,
            JustificaDireita(rtl::FormatFloat("###,###,##0.00", itens.FieldByName("VALOR_TOTAL")->AsFloat()), 10));
    // The first 84 characters stand on the item's own row; the rest follows from 85, 169 and 253,
    // so at most 336 are printed. A description of 200 takes three rows: 1 to 84, 85 to 168 and
    // 169 to 200. The page is checked at each row, so a description may run on to the next page.
    for (int inicio = kLarguraDescricao + 1; inicio <= 3 * kLarguraDescricao + 1 && inicio <= rtl::Length(descricao);
         inicio += kLarguraDescricao) {
      ++linha_;
      Cabecalho();
      rd_.Imp(linha_, 31, rtl::Copy(descricao, inicio, kLarguraDescricao));
    }
    ++linha_;
    Cabecalho();
  }

  // A text line by line at column 2: each line ended by a carriage return
  // on a row of its own, the rest on the row where it ends.
  void ObservacaoCorpo(const std::string& texto) {
    const std::string t = TrocaCaracteresEspeciais(texto);
    if (t.find('\r') == std::string::npos) {
      rd_.Imp(linha_, 2, t);
      return;
    }
    std::string pedaco;
    for (char ch : t) {
      // Line feeds are dropped, so a CR LF pair counts as one break: "A", CR, LF, "B" puts A on
      // linha_ and B on the row below, where linha_ then stays.
      if (ch == '\n') continue;
      if (ch == '\r') {
        rd_.Imp(linha_++, 2, pedaco);
        pedaco.clear();
      } else {
        pedaco += ch;
      }
    }
    rd_.Imp(linha_, 2, pedaco);
  }

  TF_Nota_Avulsa& f_;
  prn::TRDprint& rd_;
  int linha_ = 0;
  bool temPagina_ = false;
};

}  // namespace

void impressao_nota_saida_avulsa_servico_Quintelas(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  prn::TRDprint& rd = *RDprint;
  rd.TamanhoQteLinhas = 64;
  rd.TamanhoQteColunas = 165;
  rd.TamanhoQteLPP = prn::Oito;
  rd.FonteTamanhoPadrao = prn::S20cpp;
  rd.UsaGerenciadorImpr = true;
  db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
  kit::VerificaSemTransacao(banco);
  rd.Abrir();
  // Leaving here opens no invoice query and queues no marking.
  if (!rd.Setup()) return;
  db::TQuery& q = *Form->Q_NotaSaida;
  q.Close();
  q.Open();
  kit::TMarcacoes marcacoes(banco);
  try {
    // The numbers are gathered in a pass of their own because the markings take the whole list
    // before the first page; the printing loop then rewinds the query.
    std::vector<double> notas;
    for (q.First(); !q.Eof(); q.Next()) notas.push_back(q.FieldByName("NOTA_SAIDA")->AsFloat());
    marcacoes.Documentos("nota", "notas", notas);
    TServico servico(*Form, rd);
    for (q.First(); !q.Eof(); q.Next()) {
      if (q.RecNo() > 1) rd.NovaPagina();
      servico.Nota();
      const double seq = q.FieldByName("SEQUENCIAL_NOTA_SAIDA")->AsFloat();
      marcacoes.Leva(seq, q.FieldByName("NOTA_SAIDA")->AsFloat());
      // seq is captured by value, because the query moves on to the next invoice after this call.
      marcacoes.Adiciona([seq](db::TDatabase& b) {
        kit::Executa(b,
                     {" UPDATE quelm_nfe.nota_fiscal t", "    SET t.situacao = 'A' ",
                      "  WHERE t.id_nota_fiscal in (  SELECT s.id_nota_fiscal ",
                      "                                 FROM quelm_mat.nota_saida s  ",
                      "                                WHERE s.sequencial_nota_saida = :sequencial_nota_saida ) "},
                     {{"sequencial_nota_saida", seq}});
      });
    }
  } catch (...) {
    // nothing of a run that failed goes to the printer
    marcacoes.Falhou(rd);
  }
  q.Close();
  marcacoes.Fecha(rd);
}
