#include "database/articles/HookXi.h"

TSauvegardeHookXi::~TSauvegardeHookXi() = default;
TCleIndex::~TCleIndex() = default;

bool THookXi::AccepteAjout(uint32_t, const void*) { return true; }
void THookXi::ApresAjout(uint32_t) {}
bool THookXi::AccepteModification(uint32_t, const void*, const void*) { return true; }
void THookXi::ApresModification(uint32_t) {}
bool THookXi::AccepteSuppression(std::span<const uint32_t>) { return true; }
void THookXi::AvantSuppression(std::span<const uint32_t>) {}
void THookXi::ApresSuppression(std::span<const uint32_t>) {}
void THookXi::SurVidage() {}
bool THookXi::RendreCleUnique(void*) { return false; }
String THookXi::ToString() const { return ClassNameOf(typeid(*this)); }

TIndexXi::TIndexXi(TCustomXi* table, std::unique_ptr<TCleIndex> cle, TComparateurContenu_ comparateur)
    : THookXi(table), FCle(std::move(cle)), FComparateur(comparateur) {}

TIndexXi::~TIndexXi() = default;

String TIndexXi::ToString() const {
  String texte = ClassNameOf(typeid(*this));
  if (FCle) texte += u" " + FCle->ToString();
  return texte;
}
