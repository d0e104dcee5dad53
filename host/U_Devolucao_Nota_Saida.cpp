#include "host/U_Devolucao_Nota_Saida.h"

#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

TF_Devolucao_Nota_Saida::TF_Devolucao_Nota_Saida(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetName("F_Devolucao_Nota_Saida");
  SetCaption("Devoluções Notas Saída");
  Q_Devolucao = NovaQuery(
      this, "Q_Devolucao",
      {"SELECT DC.ID_DEVOLUCAO_CLIENTE, DC.SITUACAO, DC.NUMERO_NOTA_ENTRADA, DC.DATA_DEVOLUCAO,",
       "       DC.SEQUENCIAL_NOTA_ENTRADA, NE.CODIGO_EMPRESA, NE.NOTA_ENTRADA, NE.SITUACAO SITUACAO_NOTA_ENTRADA,",
       "       DC.CODIGO_CLIENTE, C.RAZAO_SOCIAL",
       "  FROM QUELM_VEN.DEVOLUCAO_CLIENTE DC, QUELM_MAT.NOTA_ENTRADA NE, QUELM_FIN.CLIENTE C",
       " WHERE NE.SEQUENCIAL_NOTA_ENTRADA (+) = DC.SEQUENCIAL_NOTA_ENTRADA",
       "   AND C.CODIGO_CLIENTE (+) = DC.CODIGO_CLIENTE",
       "   AND (:CODIGO_EMPRESA = 0 OR NE.CODIGO_EMPRESA = :CODIGO_EMPRESA)",
       " ORDER BY DC.ID_DEVOLUCAO_CLIENTE DESC"});
  DS_Devolucao = new db::TDataSource(this);
  DS_Devolucao->SetName("DS_Devolucao");
  DS_Devolucao->SetDataSet(Q_Devolucao);
  PrintDialog1 = ui::New<ui::TPrintDialog>(this, "PrintDialog1");
  b_imprime_nota = ui::New<ui::TButton>(this, "b_imprime_nota", this);
  b_imprime_nota->SetCaption("N&ota");
  RDprint1 = ui::New<prn::TRDprint>(this, "RDprint1");
  RDprint1->TamanhoQteLinhas = 66;
  RDprint1->TamanhoQteColunas = 80;
  RDprint1->TamanhoQteLPP = prn::Seis;
  RDprint1->FonteTamanhoPadrao = prn::S10cpp;
  RDprint1->UsaGerenciadorImpr = true;
  RDprint1->OpcoesPreview.Preview = false;
  RDprint1->PortaComunicacao = "LPT1";
}

void TF_Devolucao_Nota_Saida::AbreDevolucoes(double codigoEmpresa) {
  Q_Devolucao->Close();
  Q_Devolucao->ParamByName("CODIGO_EMPRESA")->SetAsFloat(codigoEmpresa);
  Q_Devolucao->Open();
}

bool TF_Devolucao_Nota_Saida::PosicionaDevolucao(double id) {
  for (Q_Devolucao->First(); !Q_Devolucao->Eof(); Q_Devolucao->Next())
    if (Q_Devolucao->FieldByName("ID_DEVOLUCAO_CLIENTE")->AsFloat() == id) return true;
  Q_Devolucao->First();
  return false;
}
