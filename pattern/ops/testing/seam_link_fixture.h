// Test support for the seam links (tests of pattern/ops only): a draft with an origin piece
// whose first edge has a chosen length, a 100 × 50 destination rectangle whose top edge runs
// from its top-left to its top-right corner, and a link between them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "pattern/ops/testing/piece_fixture.h"
#include "pattern/records.h"

namespace pattern::testing {

// Edge "a1" of the origin runs from (0, 0) to (length, 0), 200 mm below the destination; in
// each graded size it is longer by the given amount (vertex "v2" graded along x).
inline PatternPiece originPiece(const std::string& id, const std::string& name, double length,
                                const std::map<std::string, double>& longerIn = {})
{
    PatternPiece p = polygonPiece({{0, -200}, {length, -200}, {length, -180}, {0, -180}});
    p.id = id;
    p.nome = name;
    if (!longerIn.empty()) {
        VertexGrading g{"v2", {}};
        for (const auto& [size, extra] : longerIn)
            g.deslocamentos[size] = {extra, 0};
        p.graduacao.push_back(g);
    }
    return p;
}

// The rectangle (0, 0)-(100, 50) listed clockwise: a1 left side up, a2 the top edge from
// (0, 50) to (100, 50), a3 the right side down, a4 the bottom edge.
inline PatternPiece destinationRectangle(const std::string& id = "gola",
                                         const std::string& name = "Gola")
{
    PatternPiece p = polygonPiece({{0, 0}, {0, 50}, {100, 50}, {100, 0}});
    p.id = id;
    p.nome = name;
    return p;
}

inline SeamLink stretchLink(const std::vector<LinkSide>& origin,
                            const std::string& destination = "gola",
                            const std::vector<std::string>& sides = {"a2"})
{
    SeamLink link;
    link.id = "v1";
    link.nome = "Gola";
    link.origem = origin;
    link.destinoMolde = destination;
    link.destinoLados = sides;
    link.modo = LinkMode::Alongar;
    link.gradua = false;
    return link;
}

// Sizes M (base) and G; origin "frente" of `length` (longer by `longerInG` in G) and the
// destination rectangle "gola"; the link is not stored.
struct LinkDraft
{
    Draft d;
    SeamLink link;

    explicit LinkDraft(double length = 120, double longerInG = 0)
    {
        d.addPiece(originPiece("frente", "Frente", length,
                               longerInG != 0 ? std::map<std::string, double>{{"G", longerInG}}
                                              : std::map<std::string, double>{}));
        d.addPiece(destinationRectangle());
        d.setSizes({"M", "G"}, "M");
        link = stretchLink({{"frente", "a1", false}});
    }

    PatternPiece& dest() { return *d.findPiece("gola"); }
};

} // namespace pattern::testing
