// Text routines of the print layouts and forms: padding to a width, trimming
// blanks, repeating characters, month names, splitting a date-time, joining
// memo lines and printer-safe characters. Widths and counts are characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/datetime.h"

// The parts of a date-time, in this order.
struct TDataHoraDecomposta {
  uint16_t Ano = 0;
  uint16_t Mes = 0;
  uint16_t Dia = 0;
  uint16_t Hora = 0;
  uint16_t Minuto = 0;
  uint16_t Segundo = 0;
  uint16_t Milissegundo = 0;
};

// The characters '0' to '9' of the text, in order.
std::string SomenteNumeros(std::string_view texto);

// Blanks (width minus the length of the untrimmed text), then the text without
// surrounding blanks. Never cuts a longer text.
std::string JustificaDireita(std::string_view texto, int largura);
// The text without surrounding blanks, then (width minus the untrimmed length) blanks.
std::string JustificaEsquerda(std::string_view texto, int largura);
// Blanks, then the text unchanged (untrimmed).
std::string AlinhaDireitaNota(std::string_view texto, int largura);

// Blank means U+0020 only: tabs and line breaks stay.
std::string TiraBrancos(std::string_view texto);
std::string TiraBrancosDireita(std::string_view texto);
std::string TiraBrancosEsquerda(std::string_view texto);

// Empty when the count is 0 or less.
std::string ReplicaCaractere(rtl::Char caractere, int quantidade);
std::string ReplicaTexto(std::string_view texto, int quantidade);
std::string Espacos(int quantidade);

// "Janeiro" .. "Dezembro"; the empty text outside 1..12.
std::string NomeMes(int mes);
std::string MesExtenso(int mes);

TDataHoraDecomposta DecompoeDataHora(rtl::TDateTime dataHora);

// Printer-safe text: quotes, accented letters and symbols replaced; the empty
// text gives a single blank.
std::string TrocaCaracteresEspeciais(std::string_view texto);
// The 48 accented Portuguese/Latin letters made plain; everything else kept.
std::string RetiraAcentos(std::string_view texto);

std::string TrocaCaractere(std::string_view texto, rtl::Char procurar, rtl::Char colocar);
// Every occurrence, scanned from the left; inserted text is not scanned again.
std::string SubstituiTexto(std::string_view texto, std::string_view antigo, std::string_view novo);
// The lines (CR, LF or CR LF), each trimmed of blanks and control characters,
// joined by blanks.
std::string JuntaLinhas(std::string_view texto);
// Drops the thousands points and converts with the "," decimal separator;
// the default when that fails.
double TextoParaFloat(std::string_view texto, double padrao);
