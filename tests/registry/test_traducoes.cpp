// The lookup forms follow the library's language and live side by side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "framework/U_Datamodule_Library.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/silang.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_CEP.h"
#include "registry/U_SEFAZ.h"

namespace {

TEST(Traducoes, TheLookupFormsFollowTheDispatchersLanguage) {
  ::setenv("QUELM_CONFIG", "/nonexistent/quelm.conf", 1);
  std::unique_ptr<TDataModule_Library> dm(ui::Create<TDataModule_Library>(nullptr));
  DataModule_Library = dm.get();
  std::unique_ptr<TF_CEP> cep(ui::Create<TF_CEP>(ui::Application));
  std::unique_ptr<TF_SEFAZ> sefaz(ui::Create<TF_SEFAZ>(ui::Application));  // with a TF_CEP of its own
  EXPECT_EQ(cep->Name(), "F_CEP");
  EXPECT_NE(ui::Application->FindComponent("F_CEP_1"), nullptr);

  dm->siLangDispatcher_Main->SetActiveLanguage(ui::siEnglish);
  EXPECT_EQ(cep->Caption(), "Postal code search");
  EXPECT_EQ(cep->B_Localiza->Caption(), "&Find");
  EXPECT_EQ(cep->Label2->Caption(), "Town");
  EXPECT_EQ(sefaz->Caption(), "Taxpayer registry lookup");
  EXPECT_EQ(sefaz->cxButton1->Caption(), "&Go on");
  dm->siLangDispatcher_Main->SetActiveLanguage(ui::siSpanish);
  EXPECT_EQ(cep->Label3->Caption(), "Dirección");
  dm->siLangDispatcher_Main->SetActiveLanguage(ui::siPortuguese);
  EXPECT_EQ(cep->Caption(), "Pesquisa CEP");
  EXPECT_EQ(sefaz->b_confirmar->Caption(), "C&onfirmar");

  sefaz.reset();
  EXPECT_EQ(ui::Application->FindComponent("F_CEP_1"), nullptr);  // freed with its form
  cep.reset();
  dm.reset();
  ::unsetenv("QUELM_CONFIG");
}

}  // namespace
