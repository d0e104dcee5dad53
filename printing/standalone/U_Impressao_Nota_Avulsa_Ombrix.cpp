// The Ombrix standalone invoice (100 lines by 165 columns): goods from line
// 30 and services from line 52 of the same page, each with its own running
// total and carry lines, the services' withheld income tax and ISS boxes,
// behind the host form's print dialog and always in the preview. The walk
// is its own; the run is the standalone frame's.
#include "printing/standalone/U_Impressao_Nota_Avulsa_Ombrix.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "printing/kit/moeda.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quadro.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quorvel_Comum.h"

namespace standalone::ombrix {

namespace {

using quadro::TNotaAvulsa;
using TCelula = kit::TCelula<1>;
constexpr auto AD = kit::TAlinhamento::AlinhaDireita;
constexpr auto JD = kit::TAlinhamento::JustificaDireita;
const char* const kDinheiro = "###,###,##0.00";

const TNotaAvulsa& Nota(const kit::TDocumento& d) { return d.Como<TNotaAvulsa>(); }
std::string Coluna(const kit::TDocumento& d, const char* nome) { return Nota(d).Texto(nome); }
// Decides two header cells: a client of type "E" gets an all-zero document number and "ISENTO" in
// place of the stored state registration.
bool Estrangeiro(const kit::TDocumento& d) { return kit::MesmoCodigo(rtl::Trim(Coluna(d, "TIPO_PESSOA")), "E"); }
// A null or non-numeric column reads as 0, so the sums and amounts built on it need no null test
// of their own.
double Valor(const db::TDataSet& q, const char* nome) { return rtl::VarToFloatDef(q.FieldByName(nome)->Value(), 0); }
std::string Moeda(double v) { return rtl::FormatFloat(kDinheiro, v); }
// This overload keeps the running totals in Currency up to the formatting, with no detour through
// double.
std::string Moeda(rtl::Currency v) { return rtl::FormatFloat(kDinheiro, v); }

const auto& CelulasCabecalho() {
  // Rows here are absolute page rows, and the table is printed again on each continued page by way
  // of layout.Cabecalho.
  static const TCelula celulas[] = {
      {kit::Coluna("NOTA_SAIDA"), kit::Numero("000000"), {{5, 100, prn::Expandido}}},
      {kit::Fixo("XX"), {}, {{7, 102}}},
      {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 40), {{12, 12}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         return kit::NaturezaOperacao(Coluna(d, "CODIGO_NATUREZA_OPERACAO"));
       }),
       {},
       {{12, 58}}},
      {kit::Coluna("NOME_CLIENTE"), {}, {{15, 12}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         if (Estrangeiro(d)) return std::string("00.000.000/0000-00");
         return quorvel::IdentificacaoCliente(Coluna(d, "TIPO_PESSOA"), Coluna(d, "CGC_CLIENTE"));
       }),
       {},
       {{15, 110}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{15, 144}}},
      {kit::Coluna("ENDERECO_CLIENTE"), {}, {{17, 12}}},
      {kit::Coluna("BAIRRO_CLIENTE"), {}, {{17, 86}}},
      {kit::Coluna("CEP_CLIENTE"), {}, {{17, 120}}},
      {kit::Coluna("DATA_SAIDA"), {}, {{17, 144}}},
      {kit::Coluna("CIDADE_CLIENTE"), {}, {{19, 12}}},
      {kit::Coluna("FONE_CLIENTE"), {}, {{19, 80}}},
      {kit::Coluna("UF_CLIENTE"), {}, {{19, 97}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         return Estrangeiro(d) ? std::string("ISENTO") : Coluna(d, "INSCRICAO_ESTADUAL_CLIENTE");
       }),
       {},
       {{19, 104}}},
      // a continued page's server time, clear of the state registration
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // Page 1 leaves this cell without a value. The test depends on VirarPagina raising Pagina
         // before it prints the header of the new page.
         if (Nota(d).Pagina == 1) return rtl::Unassigned;
         return rtl::FormatDateTime("hh:nn:ss", DataHoraServidor());
       }),
       {},
       {{19, 130}}},
  };
  return celulas;
}

const auto& CelulasMercadoria() {
  // Row 0 is relative: ImprimeBem passes linhaBens_ as the base, so one table serves whichever row
  // the walk has reached. The column names are looked up in the item query that ImprimeBem puts in
  // Dados.
  static const TCelula celulas[] = {
      {kit::Coluna("CODIGO_PRODUTO"), kit::Numero("#####", 7, AD), {{0, 7}}},
      {kit::Coluna("QUANTIDADE"), kit::Numero("00#.###", 7, AD), {{0, 64}}},
      {kit::Coluna("CODIGO_CLASSIFICACAO"), kit::Fatia(1, 4), {{0, 73}}},
      {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 78}}},
      {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), kit::Fatia(1, 3), {{0, 84}}},
      {kit::Coluna("PESO"), kit::Numero("#####.00", 6, AD), {{0, 91}}},
      {kit::Coluna("VALOR_UNITARIO"), kit::Numero(kDinheiro, 9, AD), {{0, 104}}},
      {kit::Coluna("VALOR_TOTAL"), kit::Numero(kDinheiro, 10, AD), {{0, 125}}},
      {kit::Coluna("ICMS"), kit::Numero("#0"), {{0, 139}}},
      {kit::Coluna("IPI"), kit::Numero("#0.0"), {{0, 144}}},
  };
  return celulas;
}

// Shared by the money cells of the totals. It is ready before CelulasTotais builds its table,
// because that static is filled on the function's first call.
const kit::TFormato kValor = kit::Numero(kDinheiro);

const auto& CelulasTotais() {
  static const TCelula celulas[] = {
      {kit::Coluna("BASE_ICMS"), kValor, {{66, 23}}},
      {kit::Coluna("IMPOSTO_ICMS"), kValor, {{66, 52}}},
      {kit::Fixo("0,00"), {}, {{66, 83}}},
      {kit::Fixo("0,00"), {}, {{66, 111}}},
      {kit::Coluna("TOTAL_PRODUTOS"), kValor, {{66, 141}}},
      {kit::Calculado([](const kit::TDocumento& d) -> rtl::Variant {
         // The freight amount shows up in its box for freight type "2" alone; with another type
         // the box reads 0,00 even if FRETE holds a value.
         if (!kit::MesmoCodigo(Coluna(d, "TIPO_FRETE"), "2")) return std::string("0,00");
         return Moeda(Nota(d).Valor("FRETE"));
       }),
       {},
       {{68, 23}}},
      {kit::Fixo("0,00"), {}, {{68, 52}}},
      {kit::Coluna("DESPESAS_ACESSORIAS"), kValor, {{68, 83}}},
      {kit::Coluna("VALOR_TOTAL_IPI"), kValor, {{68, 111}}},
      {kit::Coluna("VALOR_TOTAL"), kValor, {{68, 141}}},
      {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{71, 12}}},
      {kit::Coluna("TIPO_FRETE"), {}, {{71, 93}}},
      {kit::Coluna("PLACA_VEICULO"), {}, {{71, 98}}},
      {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{71, 130}}},
      {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{73, 12}}},
      {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{73, 87}}},
      {kit::Coluna("UF_TRANSPORTADORA"), {}, {{73, 114}}},
      {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{73, 133}}},
      {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{75, 15}}},
      {kit::Coluna("ESPECIE_VOLUMES"), {}, {{75, 30}}},
      {kit::Coluna("PESO_BRUTO"), kit::Numero("###.000"), {{75, 116}}},
      {kit::Coluna("PESO_LIQUIDO"), kit::Numero("###.000"), {{75, 141}}},
  };
  return celulas;
}

// The fills of a page that is continued, in the empty totals and carrier
// boxes at their fields' places; the ISS boxes only with services.
const char* const k10 = "**********";
const char* const k20 = "********************";
const auto& Preenchimentos() {
  // These coordinates repeat those of CelulasTotais, so a box moved there has to be moved here
  // too. The last entry, row 62, is the services total that Fecho prints, and it is filled whether
  // or not the invoice has services.
  static const kit::TTextoFixo preenchimentos[] = {
      {66, 23, k10}, {66, 52, k10}, {66, 83, k10},  {66, 111, k10}, {66, 141, k10}, {68, 23, k10},
      {68, 52, k10}, {68, 83, k10}, {68, 111, k10}, {68, 141, k10}, {71, 12, k20},  {71, 93, "**"},
      {71, 98, k10}, {71, 130, k10}, {73, 12, k20}, {73, 87, k10},  {73, 114, "**"}, {73, 133, k10},
      {75, 15, k10}, {75, 30, k20}, {75, 116, k10}, {75, 141, k10}, {62, 144, k10},
  };
  return preenchimentos;
}
const auto& PreenchimentosIss() {
  // Row 56 is the ISS rate and row 59 the ISS amount, at the column where Fecho prints both on the
  // last page.
  static const kit::TTextoFixo preenchimentosIss[] = {{56, 144, "******"}, {59, 144, "******"}};
  return preenchimentosIss;
}

const char* const kATransportar = "A TRANSPORTAR....    ";
const char* const kDeTransporte = "DE TRANSPORTE ..... ";

// What one invoice reads besides its row.
struct TLeitura {
  // Prepara opens all five for one invoice before the body and the closing dereference them, and
  // Fecho releases them at its end. The queries are owned here; TCorpo and Fecho merely hold
  // references into them.
  std::unique_ptr<db::TQuery> Mercadorias, Servicos, Observacoes, Resumo, Classificacoes;
};

quorvel::TConsultas Consultas() {
  // One set of switches feeds each quorvel query text used here, the invoice list included, so the
  // statements stay consistent with one another.
  quorvel::TConsultas c;
  c.HoraESubstituicao = false;
  c.UnidadeDoProduto = false;
  return c;
}

// Q2 of the item kind ('P' goods, 'S' services).
std::vector<std::string> TextoItens(const char* tipo) {
  std::vector<std::string> l = quorvel::TextoItens(Consultas());
  // The filter goes in before the last line of the shared text, which must therefore not be empty
  // and must keep last whatever has to follow the WHERE conditions. The kind is pasted into the
  // SQL, so pass it literals, as the two callers do.
  l.insert(l.end() - 1, std::string("   AND NS.TIPO = '") + tipo + "' ");
  return l;
}

// The item walk of one invoice.
class TCorpo {
 public:
  // Both item queries must be open already, and must outlive this object, since it keeps
  // references to them.
  TCorpo(TNotaAvulsa& n, const quadro::TLayout& layout, TLeitura& l)
      : n_(n), layout_(layout), bens_(*l.Mercadorias), servicos_(*l.Servicos) {}

  // Walks goods and services side by side until both queries and the pending description are used
  // up. Counters and totals are not reset here, so one object serves one invoice and one call.
  kit::TCorpoImpresso Imprime() {
    // The estimate of the goods area's lines and the services to come.
    for (bens_.First(); !bens_.Eof(); bens_.Next()) {
      const int t = rtl::Length(bens_.FieldByName("DESCRICAO")->AsString());
      // A description of 100 characters adds 1 + (100 + 44) / 45 = 4, one of 45 or less adds 1.
      // The figure is rough and serves just to decide when the goods have to wait.
      restaBens_ += 1 + (t > 45 ? std::min((t + 44) / 45, 4) : 0);
    }
    for (servicos_.First(); !servicos_.Eof(); servicos_.Next()) {
      ++restaServicos_;
      const int t = rtl::Length(servicos_.FieldByName("DESCRICAO")->AsString());
      if (t > 45) restaBens_ += (t + 44) / 45;
    }
    // Noted now because restaServicos_ falls as services are printed, while VirarPagina still has
    // to know whether the ISS boxes need filling.
    temServicos_ = restaServicos_ > 0;
    // The counting loops left both queries at their end; without going back the walk below would
    // print nothing.
    bens_.First();
    servicos_.First();
    // Keeps the loop from spinning: with one goods line held back and the services still shut out
    // by the ten-row gate, a pass prints nothing, and the next one is then forced to print the
    // goods line.
    bool parado = false;
    while (!bens_.Eof() || !servicos_.Eof() || !pendente_.empty()) {
      bool andou = false;
      // The last goods line waits for the services while more than 12 of
      // them remain; a pass that printed nothing prints it.
      if (!bens_.Eof() && (restaBens_ > 1 || (restaBens_ == 1 && restaServicos_ <= 12) || parado)) {
        ImprimeBem();
        andou = true;
      }
      // The call stands on the left so that it runs even when a goods line was printed; the other
      // way round, || would skip it.
      andou = ImprimeItens() || andou;
      parado = !andou;
    }
    // Linha is the first free goods row, below which Fecho writes the observations. Total joins
    // goods and services.
    return {.Paginas = n_.Pagina, .Linha = linhaBens_, .Total = (totalBens_ + totalServicos_).AsDouble()};
  }

 private:
  // Prints the item's figures and first description slice on one row and the other slices on rows
  // of their own. Each extra slice counts as a goods row, so a long description can be split
  // across two pages.
  void ImprimeBem() {
    totalBens_ += kit::Moeda(Valor(bens_, "VALOR_TOTAL"));
    // Cells name columns but not their data set, so Dados is pointed at the items for this one
    // call and then returned to the invoice row.
    n_.Dados = &bens_;
    kit::ImprimeCelulas(n_, CelulasMercadoria(), linhaBens_);
    n_.Dados = &n_.Nota;
    ++bensNaPagina_;
    const std::vector<std::string> fatias =
        kit::Fatias(quadro::Descricao(bens_.FieldByName("DESCRICAO")->AsString()), 45, 4);
    if (!fatias.empty()) n_.Imprime(linhaBens_, 16, fatias[0]);
    for (std::size_t i = 1; i < fatias.size(); ++i) {
      ++linhaBens_;
      ++bensNaPagina_;
      // Called before the slice is printed because it may turn the page and reset linhaBens_; the
      // slice then lands on the new page.
      ImprimeItens();
      n_.Imprime(linhaBens_, 16, fatias[i]);
    }
    // Moves on after the slices, so that ImprimeItens still sees goods remaining while a
    // description is being printed.
    bens_.Next();
    ++linhaBens_;
    --restaBens_;
  }

  // The services that fit, and the page turn when the invoice goes on. True
  // when it printed anything.
  bool ImprimeItens() {
    // While goods remain, services are held back until the page has ten goods rows. The carry line
    // counts as one of them, so a continued page takes nine new rows.
    if (!bens_.Eof() && bensNaPagina_ < 10) return false;
    bool imprimiu = false;
    // Counts the description rows of this call, which caps the services put on one page; IRRF rows
    // are not counted.
    int naPassada = 0;
    while ((!servicos_.Eof() || !pendente_.empty()) && naPassada <= 4) {
      if (!bens_.Eof() && restaServicos_ == 1 && pendente_.empty()) break;  // the last service waits for the goods
      ++naPassada;
      imprimiu = true;
      // An empty pendente_ means a service not yet begun. For one carried over from the previous
      // page the amounts are neither printed nor added again.
      if (pendente_.empty()) {
        totalServicos_ += kit::Moeda(Valor(servicos_, "VALOR_TOTAL"));
        n_.Imprime(linhaServicos_, 8,
                   AlinhaDireitaNota(rtl::FormatFloat("00#.###", Valor(servicos_, "QUANTIDADE")), 7));
        n_.Imprime(linhaServicos_, 108, AlinhaDireitaNota(Moeda(Valor(servicos_, "VALOR_UNITARIO")), 9));
        n_.Imprime(linhaServicos_, 125, AlinhaDireitaNota(Moeda(Valor(servicos_, "VALOR_TOTAL")), 10));
        pendente_ = quadro::Descricao(servicos_.FieldByName("DESCRICAO")->AsString());
      }
      n_.Imprime(linhaServicos_, 20, rtl::Copy(pendente_, 1, 80));
      // Example of 170 characters: this pass prints 1 to 80 and, below, 81 to 160; the last 10 go
      // out on the next pass, and the query advances then.
      pendente_ = rtl::Copy(pendente_, 81, rtl::Length(pendente_));
      if (rtl::Length(pendente_) > 1) {
        if (naPassada == 5) break;  // the rest on the next page
        ++linhaServicos_;
        ++naPassada;
        n_.Imprime(linhaServicos_, 20, RetiraAcentos(rtl::Copy(pendente_, 1, 80)));
        pendente_ = rtl::Copy(pendente_, 81, rtl::Length(pendente_));
      }
      if (pendente_.empty()) {
        // The IRRF line follows the description's last part, with the
        // invoice's running IRRF total.
        const double irrf = Valor(servicos_, "IRRF");
        if (irrf > 0) {
          ++linhaServicos_;
          // The line shows the sum so far: services of 1,000.00 and 500.00 at 1% print 10.00 and
          // then 15.00. The tax is not taken off totalServicos_.
          totalIrrf_ += kit::TValorExato(Valor(servicos_, "VALOR_TOTAL")) * irrf / 100;
          n_.Imprime(linhaServicos_, 8,
                     "Imposto de Renda Retido na Fonte " + rtl::FormatFloat("#0", irrf) +
                         "% : " + Moeda(totalIrrf_.Centavos()),
                     prn::Comprimir12);
        }
        servicos_.Next();
        --restaServicos_;
      }
      ++linhaServicos_;
    }
    // With nothing left the page stays open for Fecho. Otherwise the page turns, which counts as
    // progress for the loop in Imprime even if no service was printed.
    if (bens_.Eof() && servicos_.Eof() && pendente_.empty()) return imprimiu;
    VirarPagina();
    return true;
  }

  // Carry lines and fills belong to the page being left, so they come before NovaPagina. Pagina
  // must go up before Cabecalho, which tests it for the titles and the time cell.
  void VirarPagina() {
    prn::TRDprint& rd = n_.Report();
    // Compared with a zero Currency: a kind that has added up to nothing gets no carry line on
    // either page.
    if (totalBens_ > rtl::Currency())
      n_.Imprime(linhaBens_, 28, kATransportar + rtl::FormatFloat("##,###,##0.00", totalBens_));
    if (totalServicos_ > rtl::Currency())
      n_.Imprime(linhaServicos_, 28, kATransportar + rtl::FormatFloat("##,###,##0.00", totalServicos_));
    for (const kit::TTextoFixo& f : Preenchimentos()) n_.Imprime(f.Linha, f.Coluna, f.Texto, f.Formatos);
    if (temServicos_)
      for (const kit::TTextoFixo& f : PreenchimentosIss()) n_.Imprime(f.Linha, f.Coluna, f.Texto, f.Formatos);
    rd.NovaPagina();
    ++n_.Pagina;
    layout_.Cabecalho(n_);
    // Goods start at 26 here and not at 30, because rows 26 to 29 hold the titles on page 1 alone.
    linhaBens_ = 26;
    linhaServicos_ = 52;
    bensNaPagina_ = 0;
    if (totalBens_ > rtl::Currency()) {
      n_.Imprime(26, 8, kDeTransporte + Moeda(totalBens_));
      // The carry line takes up a goods row, so it is counted and the items start one row lower.
      bensNaPagina_ = 1;
      linhaBens_ = 27;
    }
    if (totalServicos_ > rtl::Currency()) {
      n_.Imprime(52, 2, kDeTransporte + Moeda(totalServicos_));
      linhaServicos_ = 53;
    }
  }

  TNotaAvulsa& n_;
  const quadro::TLayout& layout_;
  db::TQuery& bens_;
  db::TQuery& servicos_;
  // Next free row of each area as set for page 1, and the goods rows used on the current page.
  int linhaBens_ = 30, linhaServicos_ = 52, bensNaPagina_ = 0;
  rtl::Currency totalBens_, totalServicos_;  // as the form adds them
  kit::TValorExato totalIrrf_;               // the exact sum, rounded once where printed
  int restaBens_ = 0, restaServicos_ = 0;
  bool temServicos_ = false;
  // What is still to print of the current service's description. While it holds text, servicos_
  // stays on that service.
  std::string pendente_;
};

void Titulos(TNotaAvulsa& n) {
  constexpr int kColunas[] = {59, 85, 113, 139};
  const double chave = n.Valor("SEQUENCIAL_NOTA_SAIDA");
  int i = 0;
  for (const quadro::TLinhaConsulta& t :
       quadro::Consulta(n.Banco, quorvel::TextoTitulos(Consultas()), {{"SEQUENCIAL_NOTA_SAIDA", chave}})) {
    // The form has four title columns; further titles are not printed.
    if (i == 4) break;
    const int c = kColunas[i++];
    n.Imprime(26, c, JustificaDireita(rtl::VarToStr(quadro::Campo(t, "NUMERO_TITULO")), 20));
    n.Imprime(28, c, JustificaDireita(rtl::VarToStr(quadro::Campo(t, "data_vencimento")), 20));
    n.Imprime(29, c, JustificaDireita(Moeda(rtl::VarToFloatDef(quadro::Campo(t, "VALOR"), 0)), 20));
  }
}

// Completes the last page: observations, service boxes, totals, additional text, tax summary and
// classification codes, and then releases the invoice's queries.
void Fecho(TNotaAvulsa& n, TLeitura& l, int linha) {
  const double chave = n.Valor("SEQUENCIAL_NOTA_SAIDA");
  // The observations on the goods lines below the items, at most 20.
  std::vector<std::string> observacoes;
  for (const std::string& p : kit::Fatias(JuntaLinhas(n.Texto("OBSERVACOES_CORPO")), 133, 2))
    if (!p.empty()) observacoes.push_back(p);
  db::TQuery& obs = *l.Observacoes;
  for (obs.First(); !obs.Eof(); obs.Next())
    for (const std::string& p : kit::Fatias(JuntaLinhas(obs.FieldByName("OBSERVACAO")->AsString()), 133, 3))
      if (!p.empty()) observacoes.push_back(p);
  // Checked before the first observation is printed. Abort raises the silent exception, so none of
  // the closing boxes are printed for this invoice.
  if (observacoes.size() > 20) {
    ui::MessageDlg(quorvel::kItensDemais, ui::TMsgDlgType::mtInformation, ui::mbOK);
    rtl::Abort();
  }
  // Leaves a blank row after the goods: with linha at 33 the first observation goes on 34.
  ++linha;
  for (const std::string& p : observacoes) n.Imprime(linha++, 16, p);

  if (!l.Servicos->IsEmpty()) {
    // An aggregate without GROUP BY, so a single row comes back. MAX gives one rate to print when
    // the services carry different ones.
    const std::vector<quadro::TLinhaConsulta> totais = quadro::Consulta(
        n.Banco,
        {"SELECT SUM(I.valor_total) valor_total_servico,       MAX(I.iss) aliquota_iss                  FROM "
         "QUELM_MAT.ITEM_NOTA_SERVICO I           WHERE I.sequencial_nota_saida = :Sequencial     AND tipo = 'S'     "
         "                      "},
        {{"Sequencial", chave}});
    // The ISS amount comes from the recorded tax rows and is not worked out from the rate above.
    // No matching rows prints as zero.
    const rtl::Variant iss = kit::Valor(n.Banco,
                                        {"SELECT SUM(NVL(IMPOSTO_DEBITADO,0)) Valor_ISS                    ",
                                         "  FROM QUELM_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA",
                                         "AND CODIGO_TIPO_IMPOSTO = 11                              "},
                                        {{"SEQUENCIAL_NOTA_SAIDA", chave}});
    if (!totais.empty()) {
      n.Imprime(56, 144,
                AlinhaDireitaNota(rtl::FormatFloat("#0.0", rtl::VarToFloatDef(quadro::Campo(totais[0], "aliquota_iss"), 0)), 10));
      n.Imprime(62, 144,
                AlinhaDireitaNota(Moeda(rtl::VarToFloatDef(quadro::Campo(totais[0], "valor_total_servico"), 0)), 10));
    }
    n.Imprime(59, 144, AlinhaDireitaNota(Moeda(rtl::VarToFloatDef(iss, 0)), 10));
  }
  n.Dados = &n.Nota;
  kit::ImprimeCelulas(n, CelulasTotais());
  int adicionais = 78;
  if (!n.Nulo("OBSERVACOES_ADICIONAIS"))
    for (const std::string& p : kit::Fatias(JuntaLinhas(n.Texto("OBSERVACOES_ADICIONAIS")), 70, 6))
      if (!p.empty()) n.Imprime(adicionais++, 12, p);
  // The tax summary under its heading on 78, down to the line above the
  // classification codes.
  db::TQuery& r = *l.Resumo;
  r.First();
  if (!r.Eof()) n.Imprime(78, 92, "Nat. Op. Base Calc. ICMS             Valor do ICMS  Aliquota");
  // Six rows at most, 79 to 84; further summary rows are dropped, because the codes begin on 85.
  for (int linhaResumo = 79; !r.Eof() && linhaResumo <= 84; r.Next(), ++linhaResumo) {
    n.Imprime(linhaResumo, 93, JustificaDireita(r.FieldByName("CODIGO_NATUREZA_OPERACAO")->AsString(), 7));
    n.Imprime(linhaResumo, 97, JustificaDireita(rtl::FormatFloat("#,###,##0.00", Valor(r, "BASE_CALCULO")), 12));
    n.Imprime(linhaResumo, 111, JustificaEsquerda(r.FieldByName("OBSERVACAO")->AsString(), 22));
    n.Imprime(linhaResumo, 129, JustificaDireita(rtl::FormatFloat("#,###,##0.00", Valor(r, "IMPOSTO_DEBITADO")), 12));
    n.Imprime(linhaResumo, 146, rtl::FormatFloat("##0.00", Valor(r, "ALIQUOTA")));
  }
  constexpr int kColunas[] = {91, 107, 123, 139};
  db::TQuery& c = *l.Classificacoes;
  int i = 0;
  for (c.First(); !c.Eof() && i < 8; c.Next(), ++i)
    n.Imprime(85 + i / 4, kColunas[i % 4],
              c.FieldByName("Codigo_Classificacao")->AsString() + "-" + c.FieldByName("Classificacao_Fiscal")->AsString());
  // Has to stay last, since obs, r and c refer to queries owned by l.
  l = TLeitura{};
}

}  // namespace

// The callbacks hold leitura and layout by reference, which works because quadro::Imprime is
// called while both locals are alive.
void ImprimeNotasOmbrix(TF_Nota_Avulsa* form, prn::TRDprint* rd) {
  TLeitura leitura;
  quadro::TLayout layout;
  layout.Linhas = 100;
  layout.Colunas = 165;
  layout.Lpp = prn::Oito;
  layout.Fonte = prn::S20cpp;
  layout.LigaPreview = true;
  layout.Portao = true;
  layout.Consulta = quorvel::TextoNotas(Consultas());
  layout.Prepara = [&](TNotaAvulsa& n) {
    const double chave = n.Valor("SEQUENCIAL_NOTA_SAIDA");
    // Drops what an earlier invoice may have left open before the new queries are created.
    leitura = TLeitura{};
    leitura.Mercadorias = quadro::AbreConsulta(n, TextoItens("P"), {{"SEQ_NOTA", chave}});
    leitura.Servicos = quadro::AbreConsulta(n, TextoItens("S"), {{"SEQ_NOTA", chave}});
    leitura.Observacoes = quadro::AbreConsulta(n, quorvel::TextoObservacoes(Consultas()), {{"sequencial_nota", chave}});
    leitura.Resumo = quadro::AbreConsulta(n, quorvel::TextoResumo(Consultas()), {{"SEQUENCIAL_NOTA_SAIDA", chave}});
    leitura.Classificacoes =
        quadro::AbreConsulta(n, quorvel::TextoClassificacoes(Consultas()), {{"SEQ_NOTA", chave}});
  };
  // Also called by VirarPagina for continued pages, hence the explicit return to the invoice row
  // and the page test for the titles.
  layout.Cabecalho = [](TNotaAvulsa& n) {
    n.Dados = &n.Nota;
    kit::ImprimeCelulas(n, CelulasCabecalho());
    if (n.Pagina == 1) Titulos(n);
  };
  // A new walk for each invoice, so rows, totals and pending text start from their initial values.
  layout.Corpo = [&](TNotaAvulsa& n) { return TCorpo(n, layout, leitura).Imprime(); };
  layout.Fecho = [&](TNotaAvulsa& n, int linha) { Fecho(n, leitura, linha); };
  quadro::Imprime(*form, *rd, layout);
}

}  // namespace standalone::ombrix

void impressao_nota_avulsa_ombrix(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::ombrix::ImprimeNotasOmbrix(Form, RDprint);
}
