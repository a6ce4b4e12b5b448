#include "platform/rope/Solver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/core/Fields.h"
#include "platform/rope/Attachment.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeBodies.h"
#include "platform/scene/Registry.h"

namespace platform::rope {

namespace {

// One pass along a rope's links, first to last or last to first. Each link
// shares a particle with the one before: that particle is carried over in
// registers rather than read back from memory just after it was written
// (the links form one chain of dependent steps, so every cycle of it
// counts). Plain floats, so the compiler keeps the carried particle out of
// memory; the arithmetic is the vector form's, operation for operation.
template <bool Forward>
void SweepLinks(const StructuralElement* els, size_t count, Vector4* positions, const float* w) {
    int carried = -1;
    float cx = 0, cy = 0, cz = 0;
    for (size_t k = 0; k < count; ++k) {
        const StructuralElement& e = els[Forward ? k : count - 1 - k];
        const int i1 = e.particle1, i2 = e.particle2;
        float x1, y1, z1, x2, y2, z2;
        if (i1 == carried) {
            x1 = cx, y1 = cy, z1 = cz;
        } else {
            x1 = positions[i1].x, y1 = positions[i1].y, z1 = positions[i1].z;
        }
        if (i2 == carried) {
            x2 = cx, y2 = cy, z2 = cz;
        } else {
            x2 = positions[i2].x, y2 = positions[i2].y, z2 = positions[i2].z;
        }
        carried = Forward ? i2 : i1;
        if (Forward)
            cx = x2, cy = y2, cz = z2;
        else
            cx = x1, cy = y1, cz = z1;
        const float w1 = w[i1], w2 = w[i2];
        const float ws = w1 + w2;
        if (ws <= 0) continue;
        const float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
        // Most links of a hanging rope are slack: those clearly so are
        // passed without a square root.
        const float l2 = dx * dx + dy * dy + dz * dz;
        const float rest = e.restLength;
        if (l2 < rest * rest * 0.999f) continue;
        const float len = std::sqrt(l2);
        // A rope only pulls: a slack link is left alone, so a rope never
        // pushes its ends apart like a rod.
        if (len <= rest || len < 1e-7f) continue;
        const float s = (len - rest) / (len * ws);
        const float kx = dx * s, ky = dy * s, kz = dz * s;
        x1 += kx * w1, y1 += ky * w1, z1 += kz * w1;
        x2 -= kx * w2, y2 -= ky * w2, z2 -= kz * w2;
        positions[i1].x = x1, positions[i1].y = y1, positions[i1].z = z1;
        positions[i2].x = x2, positions[i2].y = y2, positions[i2].z = z2;
        if (Forward)
            cx = x2, cy = y2, cz = z2;
        else
            cx = x1, cy = y1, cz = z1;
    }
}

}  // namespace

int Solver::Allocate(int count) {
    // First fit in the freed ranges, else grow.
    int run = 0;
    for (int i = 0; i < static_cast<int>(used_.size()); ++i) {
        run = used_[i] ? 0 : run + 1;
        if (run == count) {
            const int first = i - count + 1;
            std::fill(used_.begin() + first, used_.begin() + first + count, true);
            return first;
        }
    }
    const int first = static_cast<int>(used_.size());
    used_.resize(first + count, true);
    positions.resize(first + count, Vector4(0));
    velocities.resize(first + count, Vector4(0));
    invMasses.resize(first + count, 0);
    previous_.resize(first + count, Vector3(0));
    return first;
}

void Solver::Release(int first, int count) {
    for (int i = first; i < first + count && i < static_cast<int>(used_.size()); ++i) {
        used_[i] = false;
        invMasses[i] = 0;
        velocities[i] = Vector4(0);
    }
}

void Solver::Register(Rope* rope) {
    if (std::find(ropes_.begin(), ropes_.end(), rope) == ropes_.end()) ropes_.push_back(rope);
}

void Solver::Unregister(Rope* rope) {
    std::erase(ropes_, rope);
}

void Solver::OnEnable() {}
void Solver::OnDisable() {}

Vector3 Solver::ToWorld(const Vector3& p) const {
    return transform().TransformPoint(p);
}
Vector3 Solver::ToSolver(const Vector3& p) const {
    return transform().InverseTransformPoint(p);
}

void Solver::Substep(float dt) {
    if (dt <= 0 || positions.empty()) return;
    toWorld_ = transform().localToWorldMatrix();
    identity_ = toWorld_ == Matrix4(1);
    toSolver_ = identity_ ? Matrix4(1) : glm::inverse(toWorld_);
    const Vector3 g = identity_ ? gravity : Vector3(toSolver_ * Vector4(gravity, 0));
    const size_t n = positions.size();
    previous_.resize(n);
    // Scratch kept between substeps: this substep's inverse masses, and
    // which particles are held by attachments or pins.
    weights_.assign(invMasses.begin(), invMasses.end());
    std::vector<float>& w = weights_;
    held_.assign(n, 0);
    std::vector<uint8_t>& held = held_;
    bodies_.clear();
    std::vector<BodyEnd>& bodies = bodies_;
    bodyParticles_.clear();
    bodyRange_.assign(1, 0);
    active_.clear();
    std::vector<const Rope*>& active = active_;
    for (Rope* rope : ropes_) {
        if (!rope->isActiveAndEnabled() || rope->solverIndices_.empty()) continue;
        active.push_back(rope);
        for (Attachment* a : rope->attachments()) {
            if (!a->enabled() || !a->target()) continue;
            Rigidbody* body = a->attachmentType == Attachment::AttachmentType::Dynamic
                                  ? a->targetBody()
                                  : nullptr;
            const int idx = rope->GroupIndex(a->particleGroup());
            if (idx >= 0) {
                Vector3 p = a->target()->position();
                float inv = 0;
                if (body && detail::ReadBody(body, p, inv)) {
                    positions[idx] = Vector4(CachedToSolver(p), 0);
                    w[idx] = inv;
                    if (inv > 0) {
                        auto shared =
                            std::find_if(bodies.begin(), bodies.end(),
                                         [&](const BodyEnd& b) { return b.body == body; });
                        if (shared == bodies.end())
                            shared = bodies.insert(bodies.end(), {body, Vector3(positions[idx]),
                                                                  Vector3(positions[idx])});
                        bodyParticles_.push_back({idx, static_cast<int>(shared - bodies.begin())});
                    }
                } else {
                    positions[idx] = Vector4(CachedToSolver(p), 0);
                    w[idx] = 0;
                }
                held[idx] = 1;
            }
        }
        for (PinBatch& batch : rope->pins_.batches()) {
            auto& cs = batch.constraints();
            for (int k = 0; k < batch.activeConstraintCount(); ++k) {
                PinConstraint& c = cs[k];
                if (c.broken || c.solverIndex < 0 || c.solverIndex >= static_cast<int>(n)) continue;
                Vector3 p;
                if (c.collider) {
                    p = CachedToSolver(c.collider->transform().TransformPoint(c.offset));
                } else {
                    if (!c.anchored) {
                        c.anchor = Vector3(positions[c.solverIndex]);
                        c.anchored = true;
                    }
                    p = c.anchor;
                }
                positions[c.solverIndex] = Vector4(p, 0);
                w[c.solverIndex] = 0;
                held[c.solverIndex] = 1;
            }
        }
        rope->pins_.ClearDirty();
        bodyRange_.push_back(bodyParticles_.size());
    }

    // Predict the free particles.
    // (The same damping and substep every time: the power is kept.)
    if (damping != keepFor_[0] || dt != keepFor_[1]) {
        keep_ = std::pow(std::clamp(damping, 0.0f, 1.0f), dt);
        keepFor_[0] = damping;
        keepFor_[1] = dt;
    }
    const float keep = keep_;
    for (const Rope* rope : active) {
        for (int i : rope->solverIndices_) {
            previous_[i] = Vector3(positions[i]);
            if (held[i] || w[i] <= 0) continue;
            Vector3 v = Vector3(velocities[i]) * keep + g * dt;
            velocities[i] = Vector4(v, 0);
            positions[i] += Vector4(v * dt, 0);
        }
    }
    for (const BodyParticle& bp : bodyParticles_)
        previous_[bp.particle] = bodies[bp.body].start;

    // Constraints: alternate the sweep direction for even convergence. Rope
    // by rope, so that a body shared by several ropes (one particle for all
    // of them, see BodyEnd) is corrected by each rope in turn.
    tetherLengths_.clear();
    for (const Rope* rope : active)
        tetherLengths_.push_back(rope->restLength());
    for (int it = 0; it < std::max(1, iterations); ++it) {
        const bool forward = it % 2 == 0;
        for (size_t r = 0; r < active.size(); ++r) {
            for (size_t k = bodyRange_[r]; k < bodyRange_[r + 1]; ++k)
                positions[bodyParticles_[k].particle] =
                    Vector4(bodies[bodyParticles_[k].body].solved, 0);
            const auto& els = active[r]->elements_;
            const size_t count = els.size();
            if (forward)
                SweepLinks<true>(els.data(), count, positions.data(), w.data());
            else
                SweepLinks<false>(els.data(), count, positions.data(), w.data());
            // The tether: the ends never part further than the rope is long.
            if (count > 0) {
                const int a = els.front().particle1, b = els.back().particle2;
                const float ws = w[a] + w[b];
                const float rest = tetherLengths_[r];
                Vector3 d = Vector3(positions[b] - positions[a]);
                const float len = glm::length(d);
                if (ws > 0 && len > rest && len > 1e-7f) {
                    const Vector3 corr = d * ((len - rest) / (len * ws));
                    positions[a] += Vector4(corr * w[a], 0);
                    positions[b] -= Vector4(corr * w[b], 0);
                }
            }
            for (size_t k = bodyRange_[r]; k < bodyRange_[r + 1]; ++k)
                bodies[bodyParticles_[k].body].solved =
                    Vector3(positions[bodyParticles_[k].particle]);
        }
    }

    // Collisions, once a substep. Rope by rope, the broadphase is asked
    // once for the box its particles swept through this substep (a push
    // moves only its own particle, so the box holds each one as it is
    // tested), and each particle then meets only the colliders near it: the
    // cost grows with the ropes, not with the ropes times the level.
    if (collideWithColliders) {
        worldPositions_.resize(n);
        for (const Rope* rope : active) {
            const float r = rope->thickness();
            Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
            bool any = false;
            for (int i : rope->solverIndices_) {
                if (held[i] || w[i] <= 0) continue;
                const Vector3 p = worldPositions_[i] = CachedToWorld(Vector3(positions[i]));
                const Vector3 was = CachedToWorld(previous_[i]);
                lo = glm::min(lo, glm::min(p, was) - Vector3(r));
                hi = glm::max(hi, glm::max(p, was) + Vector3(r));
                any = true;
            }
            if (!any) continue;
            const detail::ParticleDepenetration walls(lo, hi, collisionMask);
            if (walls.candidateCount() == 0) continue;
            for (int i : rope->solverIndices_) {
                if (held[i] || w[i] <= 0) continue;
                Vector3 push;
                // Pushes out of two walls can cancel (a particle squeezed
                // midway between them): no way out, and no normal to slide on.
                if (walls.Depenetrate(worldPositions_[i], r, push) &&
                    glm::dot(push, push) > 1e-16f) {
                    const Vector3 local = identity_ ? push : Vector3(toSolver_ * Vector4(push, 0));
                    positions[i] += Vector4(local, 0);
                    // Friction: the particle keeps little of its sliding.
                    const Vector3 moved = Vector3(positions[i]) - previous_[i];
                    const Vector3 n = glm::normalize(local);
                    const Vector3 tangential = moved - n * glm::dot(moved, n);
                    positions[i] -= Vector4(tangential * 0.5f, 0);
                }
            }
        }
    }
    if (collideParticles) {
        float radius = 0;
        for (const Rope* rope : active)
            radius = std::max(radius, rope->thickness());
        CollideParticles(radius);
    }

    // Velocities from the positions, and the bodies' share back to them.
    for (const Rope* rope : active)
        for (int i : rope->solverIndices_)
            if (!held[i] && w[i] > 0)
                velocities[i] = Vector4((Vector3(positions[i]) - previous_[i]) / dt, 0);
    for (const BodyEnd& b : bodies) {
        const Vector3 delta = b.solved - b.start;
        if (glm::dot(delta, delta) == 0) continue;
        const Vector3 worldDelta = identity_ ? delta : Vector3(toWorld_ * Vector4(delta, 0));
        detail::MoveBody(b.body, worldDelta, dt, maxBodySpeed);
    }
}

void Solver::CollideParticles(float radius) {
    // A grid of cells a diameter wide in the play plane (depth is left to
    // the distance test): each particle meets only those in its own cell
    // and the neighbouring ones, however the ropes lie (a sweep along one
    // axis meets every particle of a rope hanging across it). The cells
    // are sorted, so the pairs come in the same order every run.
    const float minDist = 2 * radius;
    if (minDist <= 0) return;
    const float min2 = minDist * minDist;
    const float inv = 1 / minDist;
    // (Clamped well inside int32, so a neighbour's cell never wraps.)
    auto cellOf = [inv](float v) {
        return static_cast<int32_t>(std::floor(std::clamp(v * inv, -1e9f, 1e9f)));
    };
    auto key = [](int32_t cx, int32_t cy) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(cx) ^ 0x80000000u) << 32) |
               (static_cast<uint32_t>(cy) ^ 0x80000000u);
    };
    // The entries are filled in last substep's sorted order: particles move
    // little in a substep, so the list is nearly sorted already and an
    // insertion sort finishes it in about one pass (keys and indices are
    // unique together, so any sort gives the same order).
    candidates_.clear();
    for (size_t r = 0; r < ropes_.size(); ++r) {
        if (!ropes_[r]->isActiveAndEnabled()) continue;
        for (int i : ropes_[r]->solverIndices_) {
            // An end on a body or a pin is where its object is; the object's
            // own collider keeps other ropes off it.
            if (held_[i]) continue;
            const Vector4& p = positions[i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
            candidates_.push_back({0, 0, 0, i, static_cast<int>(r)});
        }
    }
    bool fresh = false;
    if (candidates_.size() != cells_.size() ||
        !std::equal(candidates_.begin(), candidates_.end(), lastCandidates_.begin(),
                    [](const CellEntry& a, const CellEntry& b) {
                        return a.index == b.index && a.rope == b.rope;
                    })) {
        // Another set of particles than last time: sort from scratch.
        lastCandidates_ = candidates_;
        cells_ = candidates_;
        fresh = true;
    }
    for (CellEntry& c : cells_) {
        const Vector4& p = positions[c.index];
        c.cx = cellOf(p.x);
        c.cy = cellOf(p.y);
        c.key = key(c.cx, c.cy);
    }
    auto before = [](const CellEntry& a, const CellEntry& b) {
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    };
    if (fresh) std::sort(cells_.begin(), cells_.end(), before);
    for (size_t i = 1; i < cells_.size(); ++i) {
        const CellEntry c = cells_[i];
        size_t j = i;
        for (; j > 0 && before(c, cells_[j - 1]); --j)
            cells_[j] = cells_[j - 1];
        cells_[j] = c;
    }
    auto meet = [&](const CellEntry& a, const CellEntry& b) {
        const int i = a.index, j = b.index;
        if (a.rope == b.rope && std::abs(i - j) <= 2) return;
        const float wi = weights_[i], wj = weights_[j];
        if (wi + wj <= 0) return;
        const Vector3 d = Vector3(positions[j] - positions[i]);
        const float l2 = glm::dot(d, d);
        if (l2 >= min2 || l2 < 1e-12f) return;
        const float len = std::sqrt(l2);
        const Vector3 corr = d * ((len - minDist) / (len * (wi + wj)));
        positions[i] += Vector4(corr * wi, 0);
        positions[j] -= Vector4(corr * wj, 0);
    };
    // Cell by cell: each particle meets the later ones in its own cell, then
    // half of the cells around it (the other half meet it from their side):
    // the cell above, and the column to the right from below to above. In
    // key order the cell above comes right after the cell, and the right
    // column's three cells one after another, so one search finds them all.
    using It = std::vector<CellEntry>::iterator;
    auto runOf = [&](It from, uint64_t k) {
        It to = from;
        while (to != cells_.end() && to->key == k)
            ++to;
        return std::pair<It, It>(from, to);
    };
    It column = cells_.begin();
    for (It run = cells_.begin(); run != cells_.end();) {
        const It runEnd = runOf(run, run->key).second;
        std::pair<It, It> around[4];
        around[0] = runOf(runEnd, key(run->cx, run->cy + 1));
        // The right column's first key only grows from run to run: one
        // pointer walks forward to it instead of a search each time.
        const uint64_t columnKey = key(run->cx + 1, run->cy - 1);
        if (column < around[0].second) column = around[0].second;
        while (column != cells_.end() && column->key < columnKey)
            ++column;
        It from = column;
        for (int dy = -1; dy <= 1; ++dy) {
            around[dy + 2] = runOf(from, key(run->cx + 1, run->cy + dy));
            from = around[dy + 2].second;
        }
        for (It a = run; a != runEnd; ++a) {
            for (It b = a + 1; b != runEnd; ++b)
                meet(*a, *b);
            for (const auto& [from, to] : around)
                for (It b = from; b != to; ++b)
                    meet(*a, *b);
        }
        run = runEnd;
    }
}

void Solver::Describe(Fields& f) {
    f("collideWithColliders", collideWithColliders)("collideParticles", collideParticles)(
        "collisionMask", collisionMask)("iterations", iterations)("damping", damping)(
        "maxBodySpeed", maxBodySpeed)("gravity", gravity);
}

GLOOP_REGISTER(Solver, "rope.Solver");

}  // namespace platform::rope
