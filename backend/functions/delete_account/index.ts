// Edge function `delete_account`: deletes the caller's rows, then the caller's auth user.
// The caller is whoever the bearer token names; the service-role key never leaves this function.
const url = Deno.env.get("SUPABASE_URL") ?? "";
const anonKey = Deno.env.get("SUPABASE_ANON_KEY") ?? "";
const serviceKey = Deno.env.get("SUPABASE_SERVICE_ROLE_KEY") ?? "";

function reply(status: number, body: unknown): Response {
  return new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });
}

Deno.serve(async (req: Request) => {
  if (req.method !== "POST") return reply(405, { error: "Method not allowed" });
  const authorization = req.headers.get("Authorization") ?? "";
  if (!authorization.startsWith("Bearer ")) return reply(401, { error: "Missing bearer token" });

  const userRes = await fetch(`${url}/auth/v1/user`, { headers: { apikey: anonKey, Authorization: authorization } });
  if (!userRes.ok) return reply(401, { error: "Invalid or expired session" });
  const user = await userRes.json();

  // Runs as the caller, so row-level security limits it to the caller's own rows.
  const rpc = await fetch(`${url}/rest/v1/rpc/delete_user_data`, {
    method: "POST",
    headers: { apikey: anonKey, Authorization: authorization, "Content-Type": "application/json" },
    body: "{}",
  });
  if (!rpc.ok) return reply(500, { error: "Could not delete user data", details: await rpc.text() });

  const del = await fetch(`${url}/auth/v1/admin/users/${encodeURIComponent(user.id)}`, {
    method: "DELETE",
    headers: { apikey: serviceKey, Authorization: `Bearer ${serviceKey}` },
  });
  if (!del.ok) {
    return reply(500, { hard_delete: { message: "Could not delete the account", status: del.status } });
  }
  return reply(200, { message: "Account deleted", user_id: user.id });
});
