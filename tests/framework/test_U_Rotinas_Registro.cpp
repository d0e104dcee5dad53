// RegistroAlterado and CarregaImagemBlob on a query of QUELM_RH.FUNCIONARIO.
#include <filesystem>
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/U_Rotinas.h"
#include "platform/print/picture.h"
#include "tests/framework/banco_fixture.h"
#include "tests/framework/imagens.h"

namespace {

class Registro : public BancoTest {
 protected:
  void SetUp() override {
    Exec("INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, FOTO) VALUES (1, 'Ana', NULL)");
    q_.SetDatabaseName("Data_Base");
    q_.SQL().SetText("SELECT CODIGO_FUNCIONARIO, NOME, FOTO FROM QUELM_RH.FUNCIONARIO ORDER BY CODIGO_FUNCIONARIO");
    q_.RequestLive = true;
    q_.SetCachedUpdates(true);
    q_.OnUpdateRecord = [](db::TDataSet*, db::TUpdateKind, db::TUpdateAction& a) { a = db::uaApplied; };
    char tmpl[] = "/tmp/quelm-img-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Arquivo(const std::string& nome, const std::string& bytes) {
    const std::string path = dir_ + "/" + nome;
    imagens::Grava(path, bytes);
    return path;
  }
  std::string Foto() { return q_.FieldByName("FOTO")->AsString(); }

  db::TQuery q_;
  std::string dir_;
};

TEST_F(Registro, NoQueryClosedOrEmptyIsUnchanged) {
  EXPECT_FALSE(RegistroAlterado(nullptr));
  EXPECT_FALSE(RegistroAlterado(&q_));
  db::TQuery vazia;
  vazia.SetDatabaseName("Data_Base");
  vazia.SQL().SetText("SELECT NOME FROM QUELM_RH.FUNCIONARIO WHERE 1 = 0");
  vazia.Open();
  EXPECT_FALSE(RegistroAlterado(&vazia));
}

TEST_F(Registro, EditCountsFieldsWhoseTextChanged) {
  q_.Open();
  EXPECT_FALSE(RegistroAlterado(&q_));  // browse
  q_.Edit();
  EXPECT_FALSE(RegistroAlterado(&q_));
  q_.FieldByName("NOME")->SetAsString("Ana");  // the same value again
  EXPECT_FALSE(RegistroAlterado(&q_));
  q_.FieldByName("NOME")->SetAsString("Ana Maria");
  EXPECT_TRUE(RegistroAlterado(&q_));
  q_.FieldByName("NOME")->SetAsString("Ana");
  EXPECT_FALSE(RegistroAlterado(&q_));
  q_.FieldByName("FOTO")->SetAsString("x");
  EXPECT_TRUE(RegistroAlterado(&q_));  // a blob counts by its modified flag
}

TEST_F(Registro, InsertCountsFieldsThatAreNotNull) {
  q_.Open();
  q_.Append();
  EXPECT_FALSE(RegistroAlterado(&q_));
  q_.FieldByName("CODIGO_FUNCIONARIO")->SetAsInteger(2);
  EXPECT_TRUE(RegistroAlterado(&q_));
}

TEST_F(Registro, CarregaImagemBlobConvertsABitmapToJpeg) {
  const std::string bmp = Arquivo("foto.bmp", imagens::Bmp24(16, 8));
  q_.Open();
  q_.Edit();
  CarregaImagemBlob(&q_, "FOTO", bmp);
  const std::string jpeg = Foto();
  ASSERT_GE(jpeg.size(), 3u);
  EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
  prn::TPicture p;
  p.LoadFromBytes(jpeg);
  EXPECT_EQ(p.Width(), 16);
  EXPECT_EQ(p.Height(), 8);
  EXPECT_TRUE(RegistroAlterado(&q_));
  // The upper-case extension is a bitmap too.
  const std::string upper = Arquivo("FOTO2.BMP", imagens::Bmp24(4, 4));
  CarregaImagemBlob(&q_, "FOTO", upper);
  p.LoadFromBytes(Foto());
  EXPECT_EQ(p.Width(), 4);
}

TEST_F(Registro, CarregaImagemBlobKeepsAJpegAsItIs) {
  q_.Open();
  q_.Edit();
  CarregaImagemBlob(&q_, "FOTO", Arquivo("a.bmp", imagens::Bmp24(6, 6)));
  const std::string jpeg = Foto();
  q_.Cancel();
  const std::string arquivo = Arquivo("b.jpg", jpeg);
  q_.Append();
  CarregaImagemBlob(&q_, "FOTO", arquivo);
  EXPECT_EQ(Foto(), jpeg);
}

TEST_F(Registro, CarregaImagemBlobOnlyInEditOrInsert) {
  q_.Open();
  CarregaImagemBlob(&q_, "FOTO", Arquivo("a.bmp", imagens::Bmp24(2, 2)));
  EXPECT_TRUE(q_.FieldByName("FOTO")->IsNull());
  EXPECT_EQ(q_.State(), db::dsBrowse);
}

TEST_F(Registro, CarregaImagemBlobRefusesWhatItCannotReadAndLeavesTheColumn) {
  q_.Open();
  q_.Edit();
  q_.FieldByName("FOTO")->SetAsString("antes");
  const std::string casos[] = {
      dir_ + "/nao-existe.jpg",
      dir_ + "/nao-existe.bmp",
      Arquivo("texto.jpg", "not a jpeg"),
      Arquivo("texto.bmp", "not a bitmap"),
      Arquivo("jpeg.bmp", std::string("\xFF\xD8\xFF\xE0", 4)),  // a JPEG is no bitmap
      Arquivo("cortado.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)),
  };
  for (const std::string& arquivo : casos) {
    EXPECT_THROW(CarregaImagemBlob(&q_, "FOTO", arquivo), rtl::Exception) << arquivo;
    EXPECT_EQ(Foto(), "antes") << arquivo;
  }
}

}  // namespace
