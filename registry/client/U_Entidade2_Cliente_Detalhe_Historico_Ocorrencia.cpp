/*
 * Builds the editor window of one credit occurrence and lets the user attach a file to it. The
 * fields edit the row of the data source passed to the constructor. Attaching saves that row
 * first, writes the file's bytes with a separate UPDATE keyed by the row's sequence number, and
 * then puts the file name into the row on screen. Showing the window and starting a new occurrence
 * both reset the attach button, because its state depends on the current row.
 */
#include "registry/client/U_Entidade2_Cliente_Detalhe_Historico_Ocorrencia.h"

#include "framework/C_Bases.h"
#include "framework/U_Construcao.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"

using namespace registry::cliente;

TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia(
    rtl::TComponent* AOwner, db::TDataSource* fonte)
    : TF_DetailGrid2(AOwner), fonte_(fonte) {
  SetName("F_Entidade2_Cliente_Detalhe_Historico_Ocorrencia");
  SetCaption("Detalhes Ocorrência");
  SetClientWidth(520);
  SetClientHeight(330);
  dedtData = EditRotulado(this, this, fonte, "dedtData", "Data", "DATA", 8, 56, 130);
  rgTipoOcorrencia = ui::New<ui::TDBRadioGroup>(this, "rgTipoOcorrencia", this);
  rgTipoOcorrencia->SetCaption("Tipo Ocorrência");
  rgTipoOcorrencia->SetColumns(5);
  for (const char* i : {"Serasa", "SCI", "SPC", "Sefaz", "Outras"}) rgTipoOcorrencia->Items().Add(i);
  // Values pair with the captions above by position: choosing "Sefaz", the fourth item, stores
  // "Z". Both lists must keep the same order and length.
  for (const char* v : {"E", "S", "P", "Z", "O"}) rgTipoOcorrencia->Values().Add(v);
  rgTipoOcorrencia->SetDataSource(fonte);
  rgTipoOcorrencia->SetDataField("TIPO_CONSULTA");
  rgTipoOcorrencia->SetBounds(150, 40, 360, 40);
  framework::Rotulo(this, this, "lblHistorico", "Histórico")->SetBounds(8, 84, 80, 13);
  memHistorico = ui::New<ui::TDBMemo>(this, "memHistorico", this);
  memHistorico->SetDataSource(fonte);
  memHistorico->SetDataField("HISTORICO");
  memHistorico->SetMaxLength(1024);
  memHistorico->SetBounds(8, 100, 500, 160);
  edtArquivo = EditRotulado(this, this, fonte, "edtArquivo", "Arquivo", "NOME_ARQUIVO", 8, 284, 360);
  edtArquivo->SetReadOnly(true);
  edtArquivo->Font().Color = ui::clNavy;
  edtArquivo->Font().Style = ui::fsBold;
  btnArquivo = framework::Botao(this, this, "btnArquivo", "&Anexar Arquivo");
  btnArquivo->SetBounds(376, 282, 130, 24);
  btnArquivo->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::btnArquivoClick);
  B_Novo->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::B_NovoClick);
  OnShow = ui::Bind(this, &TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::FormShow);
}

void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::FormShow(rtl::TObject*) {
  escolhido_.clear();
  Foca(dedtData);
  // A row that already names a file opens with the button disabled, so its file cannot be replaced
  // from here.
  btnArquivo->SetEnabled(Texto(fonte_->DataSet()->FieldByName("NOME_ARQUIVO")->Value()).empty());
}

// Read-only rather than disabled, so the locked contents can still be focused and copied. The
// attach button is not touched.
void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::Trava(bool travado) {
  dedtData->SetReadOnly(travado);
  rgTipoOcorrencia->SetReadOnly(travado);
  memHistorico->SetReadOnly(travado);
}

bool TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::GravaOcorrencia() {
  Grava();
  return true;
}

void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::B_NovoClick(rtl::TObject*) {
  // Pending edits are saved before the move to a new row; an exception here leaves the handler
  // before Novo runs.
  if (EmEdicao(fonte_->DataSet())) GravaOcorrencia();
  Novo();
  // The button and the lock still reflect the previous row, so both are reset for the new one.
  btnArquivo->SetEnabled(true);
  Trava(false);
}

void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::btnArquivoClick(rtl::TObject*) {
  if (!btnArquivo->Enabled()) return;
  try {
    // The save has to come first: the UPDATE below finds the row by its key and would change
    // nothing if the row were not yet in the table.
    GravaOcorrencia();
  } catch (const std::exception&) {
    Erro("Erro ao gravar os dados da Ocorrência do Cliente, não será possivel inserir um arquivo.");
    return;
  }
  db::TDataSet* ds = fonte_->DataSet();
  ui::TOpenDialog dialogo(this);
  dialogo.SetFilter("|*.txt||*.pdf||*.doc||*.xls");
  if (dialogo.Execute()) {
    // The whole file is held in memory, since the same bytes go into two columns.
    const std::string bytes = rtl::ReadFileBytes(dialogo.FileName());
    escolhido_ = rtl::ExtractFileName(dialogo.FileName());
    auto q = framework::ConsultaCurta({"UPDATE QUELM_FIN.OCORRENCIA_CLIENTE SET",
                                       "ARQUIVO = :ARQUIVO, NOME_ARQUIVO = :NOME_ARQUIVO,",
                                       "ARQUIVO_OCORRENCIA = :ARQUIVO_OCORRENCIA ",
                                       "WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :SEQUENCIAL_OCORRENCIA_CLIENTE"});
    // The older text copy takes the same content.
    q->ParamByName("ARQUIVO")->SetAsBlob(bytes);
    q->ParamByName("NOME_ARQUIVO")->SetAsString(escolhido_);
    q->ParamByName("ARQUIVO_OCORRENCIA")->SetAsBlob(bytes);
    q->ParamByName("SEQUENCIAL_OCORRENCIA_CLIENTE")
        ->SetAsFloat(Numero(ds->FieldByName("SEQUENCIAL_OCORRENCIA_CLIENTE")->Value()));
    q->ExecSQL();
  }
  // Fields can be assigned only while the row is in an edit state, which the save above may have
  // ended.
  Edita(ds);
  ds->FieldByName("NOME_ARQUIVO")->SetAsString(escolhido_);
}
