-- Brindlewick: tables, row-level security and procedures for the hosted Supabase project.
-- Apply once with the SQL editor or `psql -f backend/schema.sql`. Every statement is idempotent,
-- so running the file again after a change brings an existing project up to date.

create table if not exists public.prompt_categories (
    id text primary key,
    user_id uuid not null references auth.users (id) on delete cascade,
    origin_id text not null,
    name text not null,
    color bigint not null,
    icon bigint not null,
    created_at timestamptz not null,
    updated_at timestamptz not null,
    deleted_at timestamptz null,
    sort_order double precision not null,
    last_modified_by text null
);

create table if not exists public.prompt_entries (
    id text primary key,
    user_id uuid not null references auth.users (id) on delete cascade,
    origin_id text not null,
    category_id text not null,
    title text not null,
    prompt text not null,
    created_at timestamptz not null,
    updated_at timestamptz not null,
    deleted_at timestamptz null,
    sort_order double precision not null,
    last_modified_by text null
);

-- The policies filter on user_id; the sort and category lookups of the client read by user first.
create index if not exists prompt_categories_user_id_idx on public.prompt_categories (user_id);
create index if not exists prompt_categories_user_sort_idx on public.prompt_categories (user_id, sort_order);
create index if not exists prompt_categories_user_origin_idx on public.prompt_categories (user_id, origin_id);
create index if not exists prompt_entries_user_id_idx on public.prompt_entries (user_id);
create index if not exists prompt_entries_user_sort_idx on public.prompt_entries (user_id, sort_order);
create index if not exists prompt_entries_user_category_idx on public.prompt_entries (user_id, category_id);
create index if not exists prompt_entries_user_origin_idx on public.prompt_entries (user_id, origin_id);

alter table public.prompt_categories enable row level security;
alter table public.prompt_entries enable row level security;

revoke all on public.prompt_categories, public.prompt_entries from anon;
grant select, insert, update, delete on public.prompt_categories, public.prompt_entries to authenticated;

-- One policy per operation. `(select auth.uid())` is evaluated once per statement instead of once per row.
drop policy if exists "prompt_categories_select_own" on public.prompt_categories;
create policy "prompt_categories_select_own" on public.prompt_categories
    for select to authenticated using ((select auth.uid()) = user_id);
drop policy if exists "prompt_categories_insert_own" on public.prompt_categories;
create policy "prompt_categories_insert_own" on public.prompt_categories
    for insert to authenticated with check ((select auth.uid()) = user_id);
drop policy if exists "prompt_categories_update_own" on public.prompt_categories;
create policy "prompt_categories_update_own" on public.prompt_categories
    for update to authenticated using ((select auth.uid()) = user_id) with check ((select auth.uid()) = user_id);
drop policy if exists "prompt_categories_delete_own" on public.prompt_categories;
create policy "prompt_categories_delete_own" on public.prompt_categories
    for delete to authenticated using ((select auth.uid()) = user_id);

drop policy if exists "prompt_entries_select_own" on public.prompt_entries;
create policy "prompt_entries_select_own" on public.prompt_entries
    for select to authenticated using ((select auth.uid()) = user_id);
drop policy if exists "prompt_entries_insert_own" on public.prompt_entries;
create policy "prompt_entries_insert_own" on public.prompt_entries
    for insert to authenticated with check ((select auth.uid()) = user_id);
drop policy if exists "prompt_entries_update_own" on public.prompt_entries;
create policy "prompt_entries_update_own" on public.prompt_entries
    for update to authenticated using ((select auth.uid()) = user_id) with check ((select auth.uid()) = user_id);
drop policy if exists "prompt_entries_delete_own" on public.prompt_entries;
create policy "prompt_entries_delete_own" on public.prompt_entries
    for delete to authenticated using ((select auth.uid()) = user_id);

-- Row ids are unique across all users, so an id another user already holds must neither tell the
-- caller that row exists (a 409 would) nor leave the caller's upload failing on a conflict it can
-- never resolve. Such a write is skipped, as a write of a row the caller cannot see: inserts,
-- upserts and the guarded upsert succeed and change nothing, the same answer a patch of an
-- invisible row gets. The check must see every user's rows, hence security definer; it reads
-- nothing but whether the id is taken.
create or replace function public.skip_ids_of_other_users()
returns trigger
language plpgsql
security definer
set search_path = ''
as $$
declare
    taken boolean;
begin
    if tg_op = 'UPDATE' and new.id is not distinct from old.id then
        return new;
    end if;
    execute format('select exists (select 1 from public.%I where id = $1 and user_id is distinct from $2)',
                   tg_table_name)
        into taken using new.id, new.user_id;
    if taken then
        return null;
    end if;
    return new;
end;
$$;

revoke execute on function public.skip_ids_of_other_users() from public, anon, authenticated;

drop trigger if exists skip_ids_of_other_users on public.prompt_categories;
create trigger skip_ids_of_other_users before insert or update of id on public.prompt_categories
    for each row execute function public.skip_ids_of_other_users();
drop trigger if exists skip_ids_of_other_users on public.prompt_entries;
create trigger skip_ids_of_other_users before insert or update of id on public.prompt_entries
    for each row execute function public.skip_ids_of_other_users();

-- Guarded writes. The client sends {"rows": [...]} and may send the same rows again after a failed
-- upload, so a row applies only when it is new or strictly newer than the stored one; a repeat is a
-- no-op. The functions run as the caller (security invoker), so row-level security decides which
-- stored rows exist for them; a row naming another user is refused with 42501 and nothing of the
-- call is applied, while a row of the caller's under an id another user holds is skipped (see
-- skip_ids_of_other_users). The result is the number of rows that changed.

create or replace function public.upsert_prompt_categories_guarded(rows jsonb)
returns integer
language plpgsql
security invoker
set search_path = ''
as $$
declare
    caller uuid := (select auth.uid());
    r public.prompt_categories;
    changed integer;
    applied integer := 0;
begin
    if caller is null then
        raise exception 'not authenticated' using errcode = '42501';
    end if;
    if jsonb_typeof(rows) is distinct from 'array' then
        raise exception 'rows must be a JSON array' using errcode = '22023';
    end if;
    for r in select * from jsonb_populate_recordset(null::public.prompt_categories, rows) loop
        if r.user_id is distinct from caller then
            raise exception 'row % belongs to another user', r.id using errcode = '42501';
        end if;
        insert into public.prompt_categories as t
            (id, user_id, origin_id, name, color, icon, created_at, updated_at, deleted_at, sort_order,
             last_modified_by)
        values (r.id, r.user_id, r.origin_id, r.name, r.color, r.icon, r.created_at, r.updated_at, r.deleted_at,
                r.sort_order, r.last_modified_by)
        on conflict (id) do update set
            user_id = excluded.user_id, origin_id = excluded.origin_id, name = excluded.name,
            color = excluded.color, icon = excluded.icon, created_at = excluded.created_at,
            updated_at = excluded.updated_at, deleted_at = excluded.deleted_at,
            sort_order = excluded.sort_order, last_modified_by = excluded.last_modified_by
        where t.updated_at < excluded.updated_at;
        get diagnostics changed = row_count;
        applied := applied + changed;
    end loop;
    return applied;
end;
$$;

create or replace function public.upsert_prompt_entries_guarded(rows jsonb)
returns integer
language plpgsql
security invoker
set search_path = ''
as $$
declare
    caller uuid := (select auth.uid());
    r public.prompt_entries;
    changed integer;
    applied integer := 0;
begin
    if caller is null then
        raise exception 'not authenticated' using errcode = '42501';
    end if;
    if jsonb_typeof(rows) is distinct from 'array' then
        raise exception 'rows must be a JSON array' using errcode = '22023';
    end if;
    for r in select * from jsonb_populate_recordset(null::public.prompt_entries, rows) loop
        if r.user_id is distinct from caller then
            raise exception 'row % belongs to another user', r.id using errcode = '42501';
        end if;
        insert into public.prompt_entries as t
            (id, user_id, origin_id, category_id, title, prompt, created_at, updated_at, deleted_at, sort_order,
             last_modified_by)
        values (r.id, r.user_id, r.origin_id, r.category_id, r.title, r.prompt, r.created_at, r.updated_at,
                r.deleted_at, r.sort_order, r.last_modified_by)
        on conflict (id) do update set
            user_id = excluded.user_id, origin_id = excluded.origin_id, category_id = excluded.category_id,
            title = excluded.title, prompt = excluded.prompt, created_at = excluded.created_at,
            updated_at = excluded.updated_at, deleted_at = excluded.deleted_at,
            sort_order = excluded.sort_order, last_modified_by = excluded.last_modified_by
        where t.updated_at < excluded.updated_at;
        get diagnostics changed = row_count;
        applied := applied + changed;
    end loop;
    return applied;
end;
$$;

-- A patch row carries `id`, `updated_at` and the changed columns only. Columns absent from the row
-- keep their stored values. A patch never creates a row: an id the caller cannot see (missing, or
-- another user's row hidden by row-level security) is not applied.
create or replace function public.patch_prompt_categories_guarded(rows jsonb)
returns integer
language plpgsql
security invoker
set search_path = ''
as $$
declare
    caller uuid := (select auth.uid());
    item jsonb;
    stored public.prompt_categories;
    patched public.prompt_categories;
    applied integer := 0;
begin
    if caller is null then
        raise exception 'not authenticated' using errcode = '42501';
    end if;
    if jsonb_typeof(rows) is distinct from 'array' then
        raise exception 'rows must be a JSON array' using errcode = '22023';
    end if;
    for item in select value from jsonb_array_elements(rows) loop
        if item ? 'user_id' and (item ->> 'user_id')::uuid is distinct from caller then
            raise exception 'row % belongs to another user', item ->> 'id' using errcode = '42501';
        end if;
        select * into stored from public.prompt_categories where id = item ->> 'id' for update;
        if found and (item ->> 'updated_at')::timestamptz > stored.updated_at then
            patched := jsonb_populate_record(stored, item - 'id' - 'user_id');
            update public.prompt_categories set
                origin_id = patched.origin_id,
                name = patched.name,
                color = patched.color,
                icon = patched.icon,
                created_at = patched.created_at,
                updated_at = patched.updated_at,
                deleted_at = patched.deleted_at,
                sort_order = patched.sort_order,
                last_modified_by = patched.last_modified_by
            where id = stored.id;
            applied := applied + 1;
        end if;
    end loop;
    return applied;
end;
$$;

create or replace function public.patch_prompt_entries_guarded(rows jsonb)
returns integer
language plpgsql
security invoker
set search_path = ''
as $$
declare
    caller uuid := (select auth.uid());
    item jsonb;
    stored public.prompt_entries;
    patched public.prompt_entries;
    applied integer := 0;
begin
    if caller is null then
        raise exception 'not authenticated' using errcode = '42501';
    end if;
    if jsonb_typeof(rows) is distinct from 'array' then
        raise exception 'rows must be a JSON array' using errcode = '22023';
    end if;
    for item in select value from jsonb_array_elements(rows) loop
        if item ? 'user_id' and (item ->> 'user_id')::uuid is distinct from caller then
            raise exception 'row % belongs to another user', item ->> 'id' using errcode = '42501';
        end if;
        select * into stored from public.prompt_entries where id = item ->> 'id' for update;
        if found and (item ->> 'updated_at')::timestamptz > stored.updated_at then
            patched := jsonb_populate_record(stored, item - 'id' - 'user_id');
            update public.prompt_entries set
                origin_id = patched.origin_id,
                category_id = patched.category_id,
                title = patched.title,
                prompt = patched.prompt,
                created_at = patched.created_at,
                updated_at = patched.updated_at,
                deleted_at = patched.deleted_at,
                sort_order = patched.sort_order,
                last_modified_by = patched.last_modified_by
            where id = stored.id;
            applied := applied + 1;
        end if;
    end loop;
    return applied;
end;
$$;

-- Removes every prompt and category of the caller; the account itself stays.
create or replace function public.delete_user_data()
returns void
language plpgsql
security invoker
set search_path = ''
as $$
declare
    caller uuid := (select auth.uid());
begin
    if caller is null then
        raise exception 'not authenticated' using errcode = '42501';
    end if;
    delete from public.prompt_entries where user_id = caller;
    delete from public.prompt_categories where user_id = caller;
end;
$$;

revoke execute on function public.upsert_prompt_categories_guarded(jsonb), public.upsert_prompt_entries_guarded(jsonb),
    public.patch_prompt_categories_guarded(jsonb), public.patch_prompt_entries_guarded(jsonb),
    public.delete_user_data() from public, anon;
grant execute on function public.upsert_prompt_categories_guarded(jsonb), public.upsert_prompt_entries_guarded(jsonb),
    public.patch_prompt_categories_guarded(jsonb), public.patch_prompt_entries_guarded(jsonb),
    public.delete_user_data() to authenticated;

-- PowerSync replicates from this publication (see sync-rules.yaml).
do $$
begin
    if not exists (select 1 from pg_publication where pubname = 'powersync') then
        create publication powersync for table public.prompt_categories, public.prompt_entries;
    end if;
end;
$$;
