#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math_types.h"

namespace Core {

class ScoreModificator;

// The process-wide score catalogue, one entry per key: X(accessor, key, effect handler). The order
// is the creation order; an effect of nullptr means the kind shows no feedback of its own.
// clang-format off
#define CORE_SCORE_CATALOGUE(X) \
  X(EYE_CONTACT, "eye_contact", s_greetingEffect) \
  X(SALES, "sales", s_moneyEffect) \
  X(TURNOVER, "turnover", s_moneyEffect) \
  X(HITRATE, "hitrate", s_moneyEffect) \
  X(LOSS, "losses", s_moneyEffect) \
  X(PERFECT, "perfect", s_moneyEffect) \
  X(UPSALE, "upsale", s_moneyEffect) \
  X(PRICE_SETTING, "price_setting", s_moneyEffect) \
  X(SAFETY, "safety", s_starBurstEffect) \
  X(POINTS, "points", s_starEffect) \
  X(SATISFACTION, "satisfaction", s_smiliesEffect) \
  X(ATTENTIVE, "attentive", s_smiliesEffect) \
  X(GREETING, "greeting", s_smiliesEffect) \
  X(OPEN_QUESTIONS, "open_question", s_smiliesEffect) \
  X(CUSTOMER_NEEDS, "customer_needs", s_smiliesEffect) \
  X(CLOSE_SALE, "close_sale", s_smiliesEffect) \
  X(ADDITIONAL_SALE, "additional_sale", s_smiliesEffect) \
  X(SHARE_EXPERIENCE, "share_experience", s_smiliesEffect) \
  X(ASK_ONE_LAST_TIME, "ask_one_last_time", s_smiliesEffect) \
  X(COOPERATION, "cooperation", s_smiliesEffect) \
  X(HELPING_COWORKERS, "helping_coworkers", s_smiliesEffect) \
  X(SHARING_EXPERIENCE, "sharing_experience", s_smiliesEffect) \
  X(RESPONSIBLE, "responsible", s_smiliesEffect) \
  X(CHALLENGE, "challenge", s_smiliesEffect) \
  X(GLOBAL_NETWORK, "global_network", s_smiliesEffect) \
  X(STORE_PRESENTATION, "store_presentation", s_smiliesEffect) \
  X(LEADERSHIP, "leadership", s_smiliesEffect) \
  X(INITIATIVE, "initiative", s_smiliesEffect) \
  X(COMPETENCE_LEADERSHIP, "competence_leadership", s_smiliesEffect) \
  X(MAP_OUT_EXPECTATIONS, "map_out_expectations", s_smiliesEffect) \
  X(SEEK_FEEDBACK, "seek_feedback", s_smiliesEffect) \
  X(AGREE_ON_VALUE_DELIVERED, "agree_on_value_delivered", s_smiliesEffect) \
  X(BUILD_RELATIONS, "build_relations", s_smiliesEffect) \
  X(PROFESSIONALISM, "professionalism", s_smiliesEffect) \
  X(COC_PROFESSIONALISM, "coc_professionalism", s_smiliesEffect) \
  X(COC_REPRESENTATIVE, "coc_representative", s_smiliesEffect) \
  X(COC_RESPECT, "coc_respect", s_smiliesEffect) \
  X(COC_ETHICAL, "coc_ethical", s_smiliesEffect) \
  X(MANAGE_RISKS, "manage_risks", s_smiliesEffect) \
  X(CORRUPTION_RISK, "corruption_risk", s_smiliesEffect) \
  X(ILLEGAL_RISK, "illegal_risk", s_smiliesEffect) \
  X(UNPROFESSIONAL_RISKS, "unprofessional_risk", s_smiliesEffect) \
  X(INDEPENDENCE_RISK, "independence_risk", s_smiliesEffect) \
  X(AGAINST_POLICY_RISK, "against_policy_risk", s_smiliesEffect) \
  X(QUALITY_RISK, "quality_risk", s_smiliesEffect) \
  X(ENVIRONMENTAL_KNOWLEDGE, "environmental_knowledge", s_smiliesEffect) \
  X(PROVISION, "provision", s_smiliesEffect) \
  X(CASH, "cash", s_smiliesEffect) \
  X(ADDITIONAL_CASH, "additional_cash", s_smiliesEffect) \
  X(LOSS_CASH, "loss_cash", s_smiliesEffect) \
  X(PRODUCT_KNOWLEDGE, "product_knowledge", s_smiliesEffect) \
  X(FINANCING, "financing", s_smiliesEffect) \
  X(WELCOMING_BACK, "welcoming_back", s_smiliesEffect) \
  X(KNOWING_CUSTOMER, "knowing_customer", s_smiliesEffect) \
  X(INFORMATIVE, "infomative", s_smiliesEffect) \
  X(HANDLING_NEGATIVE_CUSTOMERS, "handling_negative_customers", s_smiliesEffect) \
  X(OWNING_PROBLEM, "owning_problem", s_smiliesEffect) \
  X(POSITIVE_FEEDBACK, "positive_feedback", s_smiliesEffect) \
  X(RECRUITMENT, "recruitment", s_smiliesEffect) \
  X(UPDATED_ADVICE, "updated_advice", s_smiliesEffect) \
  X(RELEVANT_ADVICE, "relevant_advice", s_smiliesEffect) \
  X(KEEP_STORE_CLEAN, "keep_store_clean", s_smiliesEffect) \
  X(KEEP_EQUIPMENT_WORKING, "keep_equipment_working", s_smiliesEffect) \
  X(REDUCE_CONTAGIONS, "reduce_contagions", s_smiliesEffect) \
  X(PROCEDURES, "procedures", s_smiliesEffect) \
  X(DISINFECTION, "disinfection", s_smiliesEffect) \
  X(RESPONSE, "response", s_smiliesEffect) \
  X(POLITE, "polite", s_smiliesEffect) \
  X(RESPECT, "respect", s_smiliesEffect) \
  X(COMPETENCE, "competence", s_smiliesEffect) \
  X(HYGIENE, "hygiene", s_smiliesEffect) \
  X(CUSTOMER_EXPERIENCE, "customer_experience", s_smiliesEffect) \
  X(PRODUCT_PRESSURE, "product_pressure", s_smiliesEffect) \
  X(PRESENTABLE, "presentable", s_smiliesEffect) \
  X(CAMPAIGN, "campaign", s_smiliesEffect) \
  X(PRODUCT_SQUARE, "product_square", s_smiliesEffect) \
  X(GOOD_ATMOSPHERE, "good_atmosphere", s_smiliesEffect) \
  X(SERVICE, "service", s_smiliesEffect) \
  X(PRODUCT_RECOMMENDATION, "product_recommendation", s_smiliesEffect) \
  X(SALES_ARGUMENT, "sales_argument", s_smiliesEffect) \
  X(GOODBYE_GREETING, "goodbye_greeting", s_smiliesEffect) \
  X(CENTER_KNOWLEDGE, "center_knowledge", s_smiliesEffect) \
  X(SMILE, "smile", s_smiliesEffect) \
  X(APPLICATION_TRAINING, "application_training", s_smiliesEffect) \
  X(KEEP_CHECKOUT_TIDY, "keep_checkout_tidy", s_satisfactionNoParticleEffect) \
  X(KEEP_STORE_TIDY, "keep_store_tidy", s_satisfactionNoParticleEffect) \
  X(KEEP_SHELVES_STOCKED, "keep_shelves_stocked", s_satisfactionNoParticleEffect) \
  X(TOTAL_SCORE, "total_score", s_satisfactionNoParticleEffect) \
  X(RELATION, "relation", s_satisfactionNoParticleEffect) \
  X(REGULATION, "regulation", s_satisfactionNoParticleEffect) \
  X(ELSA_RELATION, "ElsaRelation", s_satisfactionNoParticleEffect) \
  X(BJORN_RELATION, "BjornRelation", s_satisfactionNoParticleEffect) \
  X(ANNA_RELATION, "AnnaRelation", s_satisfactionNoParticleEffect) \
  X(GODT_VALG, "godt_valg", s_satisfactionNoParticleEffect) \
  X(UHELDIG_VALG, "uheldig_valg", s_satisfactionNoParticleEffect) \
  X(LASTMISSION_INDEX, "lastmission_index", s_satisfactionNoParticleEffect) \
  X(RESPEKT, "respekt", s_satisfactionNoParticleEffect) \
  X(HOFLIGHET, ("h\xc3\xb8" "flighet"), s_satisfactionNoParticleEffect) \
  X(FOREBYGGING_INFORMATIV, "fallforebygging_informativ", s_satisfactionNoParticleEffect) \
  X(FOREBYGGING_PROSEDYRE, "fallforebygging_prosedyre", s_satisfactionNoParticleEffect) \
  X(FOREBYGGING_TILTAK, "fallforebygging_tiltak", s_satisfactionNoParticleEffect) \
  X(FALLFOREBYGGING, "Fallforebygging", s_satisfactionNoParticleEffect) \
  X(PASIENTSERVICE, "Pasientservice", s_satisfactionNoParticleEffect) \
  X(ToneOfVoice, "toneofvoice", s_satisfactionNoParticleEffect) \
  X(Interest, "interest", s_satisfactionNoParticleEffect) \
  X(OptimalOperation, "optimalOperations", s_satisfactionNoParticleEffect) \
  X(Knowledge, "knowledge", s_satisfactionNoParticleEffect) \
  X(RoundBonus, "roundBonus", s_satisfactionNoParticleEffect) \
  X(MERCHANDISE_HANDLING, "merchandise_handling", nullptr) \
  X(CUSTOMER_SERVICE, "customer_service", nullptr) \
  X(NEUTRAL_EXPERIENCE, "neutral_experience", nullptr) \
  X(NEGATIVE_EXPERIENCE, "negative_experience", nullptr) \
  X(POSITIVE_EXPERIENCE, "positive_experience", nullptr) \
  X(PART1_SUM, "part1_sum", nullptr) \
  X(PART2_SUM, "part2_sum", nullptr) \
  X(DILEMMAS, "dilemmas", nullptr) \
  X(FEEDBACK, "feedback", nullptr) \
  X(SPEAKUP, "speakup", nullptr) \
  X(TRUST, "trust", nullptr) \
  X(OPEN, "open", nullptr) \
  X(CARE, "care", nullptr) \
  X(LEARN, "learn", nullptr) \
  X(TEAM, "team", nullptr) \
  X(INSPECTION, "inspection", nullptr) \
  X(TOLVANN_RELATION, "Relation", nullptr) \
  X(CAPTAIN_RELATION, "CaptainRelation", nullptr) \
  X(BOSUN_RELATION, "BosunRelation", nullptr) \
  X(CO_RELATION, "CORelation", nullptr) \
  X(CE_RELATION, "CERelation", nullptr) \
  X(LOOKOUT_RELATION, "LookoutRelation", nullptr) \
  X(COOK_RELATION, "CookRelation", nullptr) \
  X(CADET_RELATION, "CadetRelation", nullptr)
// clang-format on

// One named kind of score of the process-wide catalogue. Keys are compared exactly
// (ordinal, case-sensitive): "relation" and "Relation" are two kinds.
class Score {
 public:
  // Feedback for one change of this kind: particles and a sound.
  using EffectHandler = std::function<void(const ScoreModificator&)>;

  // Stores both; enlists nothing, so a kind made here is not in the catalogue.
  Score(std::string name, EffectHandler effect);
  virtual ~Score() = default;

  const std::string& Name() const { return name_; }
  const EffectHandler& Effect() const { return effect_; }
  virtual std::string ToString() const { return name_; }

  // The catalogue entry of that key; null, with a warning, when there is none.
  static const Score* GetScoreForName(const std::string& name);
  // Every catalogue entry in creation order; built once, never changed afterwards.
  static const std::vector<const Score*>& All();

  // Runs this kind's effect handler with the change; a kind without one shows nothing.
  void CauseEffect(const ScoreModificator& sm) const;
  // Queues a SCORE message for a change of this kind; delivered at the bus's next pump.
  void SendModificatorMessage(int value) const;
  void SendModificatorMessage(int value, const engine::Vector3& position) const;

  // The six effect handlers. Each ignores a change of 0; a rise shows its particles (with or
  // without a hub) and plays its sound, a fall plays the negative-score sound. Sounds need a hub.
  static void s_smiliesEffect(const ScoreModificator& sm);
  static void s_satisfactionNoParticleEffect(const ScoreModificator& sm);
  static void s_greetingEffect(const ScoreModificator& sm);
  static void s_moneyEffect(const ScoreModificator& sm);
  static void s_starEffect(const ScoreModificator& sm);
  static void s_starBurstEffect(const ScoreModificator& sm);

  // One read-only accessor per key (KEEP_STORE_TIDY() for "keep_store_tidy"); never null.
#define CORE_SCORE_ACCESSOR(accessor, key, effect) static const Score* accessor();
  CORE_SCORE_CATALOGUE(CORE_SCORE_ACCESSOR)
#undef CORE_SCORE_ACCESSOR

 private:
  // Appends this kind to the catalogue, which keeps it for the rest of the process. Only the
  // catalogue's own build calls it: the catalogue is closed once built, so a lookup never sees
  // a kind that someone else made or could destroy.
  const Score* Enlist();
  static const std::vector<const Score*>& Catalogue();

  // Created by the first Enlist.
  static std::vector<const Score*>* s_scores;

  std::string name_;
  EffectHandler effect_;
};

}  // namespace Core
