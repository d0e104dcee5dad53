// A small supplier role form that uses the open detail form as the role
// forms do: it reads the entity through F_Entidade2_Detalhe (qryEntidade,
// PegaDadosEntidade, Q_Parametro_Setup), saves its row by the role forms'
// pattern and never commits.
#pragma once

#include "platform/db/dbtables.h"
#include "platform/ui/ui.h"
#include "registry/U_Entidade2_Detalhe.h"

class TF_Papel_Teste : public ui::TForm {
 public:
  explicit TF_Papel_Teste(rtl::TComponent* AOwner) : TForm(AOwner) {
    SetName("F_Papel_Teste");
    SetCaption("Fornecedor");
    qryFornecedor = ui::New<db::TQuery>(this, "qryFornecedor");
    qryFornecedor->SetDatabaseName("Data_Base");
    qryFornecedor->SetSQL({"SELECT F.* FROM QUELM_MAT.FORNECEDOR F WHERE F.ID_ENTIDADE = :ID_ENTIDADE"});
    qryFornecedor->SetCachedUpdates(true);
    usqlFornecedor = ui::New<db::TUpdateSQL>(this, "usqlFornecedor");
    usqlFornecedor->SetSQL(db::ukInsert, {"insert into QUELM_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, "
                                          "RAZAO_SOCIAL, CGC, CEP)",
                                          "values (:CODIGO_FORNECEDOR, :ID_ENTIDADE, :RAZAO_SOCIAL, :CGC, :CEP)"});
    usqlFornecedor->SetSQL(db::ukModify, {"update QUELM_MAT.FORNECEDOR set RAZAO_SOCIAL = :RAZAO_SOCIAL, CGC = :CGC,",
                                          "CEP = :CEP where CODIGO_FORNECEDOR = :OLD_CODIGO_FORNECEDOR"});
    qryFornecedor->SetUpdateObject(usqlFornecedor);
    B_Grava = ui::New<ui::TButton>(this, "B_Grava", this);
    B_Grava->SetCaption("&Grava");
    B_Grava->OnClick = [this](rtl::TObject*) {
      GravaDados();
      SetModalResult(ui::mrOk);
    };
    OnShow = [this](rtl::TObject*) {
      qryFornecedor->Close();
      qryFornecedor->ParamByName("ID_ENTIDADE")
          ->SetValue(F_Entidade2_Detalhe->qryEntidade->FieldByName("ID_ENTIDADE")->Value());
      qryFornecedor->Open();
    };
  }
  RTL_CLASSNAME(TF_Papel_Teste)

  // The role forms' save: the code of a new row from the entity, the entity
  // data copied in, apply, the relation when missing; the cache is
  // committed, the transaction is the detail form's.
  void GravaDados() {
    TF_Entidade2_Detalhe& detalhe = *F_Entidade2_Detalhe;
    if (qryFornecedor->IsEmpty()) {
      qryFornecedor->Append();
      qryFornecedor->FieldByName("CODIGO_FORNECEDOR")
          ->SetValue(detalhe.qryEntidade->FieldByName("CODIGO_ENTIDADE")->Value());
      qryFornecedor->FieldByName("ID_ENTIDADE")->SetValue(detalhe.qryEntidade->FieldByName("ID_ENTIDADE")->Value());
    } else {
      qryFornecedor->Edit();
    }
    detalhe.PegaDadosEntidade(Entidade);
    qryFornecedor->FieldByName("RAZAO_SOCIAL")->SetValue(Entidade.Nome);
    qryFornecedor->FieldByName("CGC")->SetValue(Entidade.CGC);
    qryFornecedor->FieldByName("CEP")->SetValue(Entidade.CEP);
    try {
      qryFornecedor->ApplyUpdates();
      const double tipo = detalhe.Q_Parametro_Setup->FieldByName("Fornecedor")->AsFloat();
      db::TQuery rel;
      rel.SetDatabaseName("Data_Base");
      rel.SetSQL({"SELECT 1 FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE WHERE ID_ENTIDADE = :ID AND ID_TIPO_ENTIDADE = :T"});
      rel.ParamByName("ID")->SetAsFloat(Entidade.ID);
      rel.ParamByName("T")->SetAsFloat(tipo);
      rel.Open();
      if (rel.IsEmpty()) {
        rel.Close();
        rel.SetSQL({"INSERT INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, "
                    "ID_TIPO_ENTIDADE) VALUES (QUELM_VEN.SQ_RELACIONAMENTO_ENTIDADE.NEXTVAL, :ID, :T)"});
        rel.ParamByName("ID")->SetAsFloat(Entidade.ID);
        rel.ParamByName("T")->SetAsFloat(tipo);
        rel.ExecSQL();
      }
    } catch (...) {
      qryFornecedor->Edit();
      throw;
    }
    qryFornecedor->CommitUpdates();
  }

  db::TQuery* qryFornecedor;
  db::TUpdateSQL* usqlFornecedor;
  ui::TButton* B_Grava;
  // What the form read of the entity.
  TEntidade Entidade;
};
