#include "scoring/score.h"

#include <memory>

#include "engine/core/debug.h"

namespace Core {
namespace {

// The catalogue's keys in creation order, grouped as their effect handlers group them.
constexpr const char* kKeys[] = {"eye_contact",
                                 "sales",
                                 "turnover",
                                 "hitrate",
                                 "losses",
                                 "perfect",
                                 "upsale",
                                 "price_setting",
                                 "safety",
                                 "points",
                                 "satisfaction",
                                 "attentive",
                                 "greeting",
                                 "open_question",
                                 "customer_needs",
                                 "close_sale",
                                 "additional_sale",
                                 "share_experience",
                                 "ask_one_last_time",
                                 "cooperation",
                                 "helping_coworkers",
                                 "sharing_experience",
                                 "responsible",
                                 "challenge",
                                 "global_network",
                                 "store_presentation",
                                 "leadership",
                                 "initiative",
                                 "competence_leadership",
                                 "map_out_expectations",
                                 "seek_feedback",
                                 "agree_on_value_delivered",
                                 "build_relations",
                                 "professionalism",
                                 "coc_professionalism",
                                 "coc_representative",
                                 "coc_respect",
                                 "coc_ethical",
                                 "manage_risks",
                                 "corruption_risk",
                                 "illegal_risk",
                                 "unprofessional_risk",
                                 "independence_risk",
                                 "against_policy_risk",
                                 "quality_risk",
                                 "environmental_knowledge",
                                 "provision",
                                 "cash",
                                 "additional_cash",
                                 "loss_cash",
                                 "product_knowledge",
                                 "financing",
                                 "welcoming_back",
                                 "knowing_customer",
                                 "infomative",
                                 "handling_negative_customers",
                                 "owning_problem",
                                 "positive_feedback",
                                 "recruitment",
                                 "updated_advice",
                                 "relevant_advice",
                                 "keep_store_clean",
                                 "keep_equipment_working",
                                 "reduce_contagions",
                                 "procedures",
                                 "disinfection",
                                 "response",
                                 "polite",
                                 "respect",
                                 "competence",
                                 "hygiene",
                                 "customer_experience",
                                 "product_pressure",
                                 "presentable",
                                 "campaign",
                                 "product_square",
                                 "good_atmosphere",
                                 "service",
                                 "product_recommendation",
                                 "sales_argument",
                                 "goodbye_greeting",
                                 "center_knowledge",
                                 "smile",
                                 "application_training",
                                 "keep_checkout_tidy",
                                 "keep_store_tidy",
                                 "keep_shelves_stocked",
                                 "total_score",
                                 "relation",
                                 "regulation",
                                 "ElsaRelation",
                                 "BjornRelation",
                                 "AnnaRelation",
                                 "godt_valg",
                                 "uheldig_valg",
                                 "lastmission_index",
                                 "respekt",
                                 "h\xc3\xb8"
                                 "flighet",
                                 "fallforebygging_informativ",
                                 "fallforebygging_prosedyre",
                                 "fallforebygging_tiltak",
                                 "Fallforebygging",
                                 "Pasientservice",
                                 "toneofvoice",
                                 "interest",
                                 "optimalOperations",
                                 "knowledge",
                                 "roundBonus",
                                 "merchandise_handling",
                                 "customer_service",
                                 "neutral_experience",
                                 "negative_experience",
                                 "positive_experience",
                                 "part1_sum",
                                 "part2_sum",
                                 "dilemmas",
                                 "feedback",
                                 "speakup",
                                 "trust",
                                 "open",
                                 "care",
                                 "learn",
                                 "team",
                                 "inspection",
                                 "Relation",
                                 "CaptainRelation",
                                 "BosunRelation",
                                 "CORelation",
                                 "CERelation",
                                 "LookoutRelation",
                                 "CookRelation",
                                 "CadetRelation"};

struct Catalogue {
  std::vector<std::unique_ptr<Score>> owned;
  std::vector<const Score*> all;
  Catalogue() {
    for (const char* key : kKeys) {
      owned.push_back(std::make_unique<Score>(key));
      all.push_back(owned.back().get());
    }
  }
};

const Catalogue& TheCatalogue() {
  static const Catalogue kCatalogue;
  return kCatalogue;
}

}  // namespace

const std::vector<const Score*>& Score::All() { return TheCatalogue().all; }

const Score* Score::GetScoreForName(const std::string& name) {
  for (const Score* score : All()) {
    if (score->Name() == name) return score;
  }
  engine::Debug::LogWarning("Could not find score with name \"" + name + "\". Returning null!");
  return nullptr;
}

const Score* Score::KEEP_STORE_TIDY() {
  static const Score* const kScore = GetScoreForName("keep_store_tidy");
  return kScore;
}

}  // namespace Core
